#include "summary/SummaryOpeners.h"

#include "reports/ReportFormRegistry.h"
#include "summary/BCTG2_TH.h"
#include "summary/M3.h"
#include "summary/M4.h"
#include "summary/M4_TH.h"
#include "summary/M5.h"
#include "summary/M5_TH.h"
#include "summary/M7.h"
#include "summary/M7_TH.h"
#include "summary/SOTS1_TH.h"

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
    forms.add(QStringLiteral("TSOTS1_THFORM"), {.create = [] { return std::make_unique<TSOTS1_THFORM>(); }});
    forms.add(QStringLiteral("TBCTG2_THFORM"), {.create = [] { return std::make_unique<TBCTG2_THFORM>(); }});
}
