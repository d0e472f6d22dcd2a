#include "summary/SummaryOpeners.h"

#include "reports/ReportFormRegistry.h"
#include "reports/fmath.h"
#include "summary/BCTG2_TH.h"
#include "summary/BCTG_TH.h"
#include "summary/DKTS01_TH.h"
#include "summary/DKTS02_TH.h"
#include "summary/DKTS03_TH.h"
#include "summary/GETDVCD.h"
#include "summary/M3.h"
#include "summary/M4.h"
#include "summary/M4_TH.h"
#include "summary/M5.h"
#include "summary/M5_TH.h"
#include "summary/M7.h"
#include "summary/M7_TH.h"
#include "summary/SOTS1_TH.h"
#include "summary/SOTS2_TH.h"
#include "summary/SOTS3_TH.h"
#include "summary/THHMTK_TH.h"

#include <memory>

// The report forms of this folder are reached through the report menu; a form reached from
// the main menu itself would add its opener here, under its key of core/OpenerKeys.h.
void registerSummaryOpeners(OpenerRegistry& registry)
{
    Q_UNUSED(registry);
    registerSummaryReportForms(ReportFormRegistry::instance());
}

void registerSummaryReportForms(ReportFormRegistry& forms)
{
    forms.add(QStringLiteral("TM3FORM"), {.create = [] { return std::make_unique<TM3FORM>(); }});
    forms.add(QStringLiteral("TM4FORM"), {.create = [] { return std::make_unique<TM4FORM>(); }});
    forms.add(QStringLiteral("TM5FORM"), {.create = [] { return std::make_unique<TM5FORM>(); }});
    forms.add(QStringLiteral("TM7FORM"), {.create = [] { return std::make_unique<TM7FORM>(); }});
    forms.add(QStringLiteral("TM4_THFORM"), {.create = [] { return std::make_unique<TM4_THFORM>(); }});
    forms.add(QStringLiteral("TM5_THFORM"), {.create = [] { return std::make_unique<TM5_THFORM>(); }});
    forms.add(QStringLiteral("TM7_THFORM"), {.create = [] { return std::make_unique<TM7_THFORM>(); }});
    // The land sheet's unit comes from the chooser, shown first and freed whatever its answer;
    // its land list opens at the sheet's date, as the single-unit sheet's does.
    auto chosen = std::make_shared<QString>();
    forms.add(QStringLiteral("TDKTS01_THFORM"),
              {.create = [] { return std::make_unique<TDKTS01_THFORM>(); },
               .beforeCreate = [chosen] {
                   TGetDvCdForm chooser;
                   if (chooser.exec() != QDialog::Accepted)
                       return false;
                   *chosen = chooser.code();
                   return true;
               },
               .afterSetUp = [chosen](TBASERPForm& form) {
                   auto& sheet = static_cast<TDKTS01_THFORM&>(form);
                   sheet.lMA_DVCD = *chosen;
                   sheet.openLandList(sheet.sheetDate());
               }});
    forms.add(QStringLiteral("TDKTS02_THFORM"), {.create = [] { return std::make_unique<TDKTS02_THFORM>(); }});
    forms.add(QStringLiteral("TDKTS03_THFORM"), {.create = [] { return std::make_unique<TDKTS03_THFORM>(); }});
    // Under the 40xxx codes the menu opens no group list: the group box takes every group.
    const auto everyGroup = [](TBASERPForm& f) { static_cast<ConsolidatedBookForm&>(f).fma()->openEveryGroupWhenClosed(); };
    forms.add(QStringLiteral("TSOTS3_THFORM"),
              {.create = [] { return std::make_unique<TSOTS3_THFORM>(); }, .afterSetUp = everyGroup});
    forms.add(QStringLiteral("TBCTG_THFORM"),
              {.create = [] { return std::make_unique<TBCTG_THFORM>(); }, .afterSetUp = everyGroup});
    forms.add(QStringLiteral("TTHHMTK_THForm"), {.create = [] { return std::make_unique<TTHHMTK_THForm>(); }});
    forms.add(QStringLiteral("TSOTS1_THFORM"), {.create = [] { return std::make_unique<TSOTS1_THFORM>(); }});
    forms.add(QStringLiteral("TSOTS2_THFORM"), {.create = [] { return std::make_unique<TSOTS2_THFORM>(); }});
    forms.add(QStringLiteral("TBCTG2_THFORM"), {.create = [] { return std::make_unique<TBCTG2_THFORM>(); }});
}
