/*
 * Connects the report menu and this folder's report forms to the two registries the program opens
 * things through. The opener stored under the menu key builds the menu, limits it to one report
 * group and runs it modally. The form entries hold factories, so no form is built at registration,
 * only when an entry's create is called. The class name given here is the key a lookup must repeat
 * exactly.
 */
#include "reports/ReportsOpeners.h"

#include "core/OpenerKeys.h"
#include "core/OpenerRegistry.h"
#include "reports/BAOCAO.h"
#include "reports/BBKK.h"
#include "reports/BCTG.h"
#include "reports/BCTG2.h"
#include "reports/BKGIAM.h"
#include "reports/BKTANG.h"
#include "reports/DKTS01.h"
#include "reports/DKTS02.h"
#include "reports/DKTS03.h"
#include "reports/ReportFormRegistry.h"
#include "reports/SOTS1.h"
#include "reports/SOTS2.h"
#include "reports/SOTS21.h"
#include "reports/SOTS3.h"

#include <QLabel>

void registerReportsOpeners(OpenerRegistry& registry)
{
    // The lambda captures nothing and builds a new menu on each call, so no state carries over
    // from one opening to the next.
    registry.add(OpenerKey::ReportMenu, [](const QString& caption, const OpenerArgs& args) {
        TBAOCAOFORM menu;
        // An entry without a title keeps the panel's own text.
        if (!caption.isEmpty())
            menu.pnlCapTion()->setText(caption);
        // The group is opened before exec(), which blocks until the menu is closed.
        menu.openGroup(args.reportGroup);
        menu.exec();
    });
    registerReportForms(ReportFormRegistry::instance());
}

void registerReportForms(ReportFormRegistry& forms)
{
    // The entries set only the hooks they need. The others stay empty std::functions, and calling
    // an empty one throws, so test a hook before using it.
    forms.add(QStringLiteral("TBKTANGFORM"), {.create = [] { return std::make_unique<TBKTANGFORM>(); }});
    // The land list offers the plots as the sheet reads them: held at the end of 31 December.
    forms.add(QStringLiteral("TDKTS01FORM"),
              {.create = [] { return std::make_unique<TDKTS01FORM>(); },
               .afterSetUp = [](TBASERPForm& form) {
                   // The cast holds because this same entry's create makes a TDKTS01FORM; change
                   // both together.
                   auto& sheet = static_cast<TDKTS01FORM&>(form);
                   sheet.openLandList(sheet.sheetDate());
               }});
    forms.add(QStringLiteral("TSOTS1FORM"), {.create = [] { return std::make_unique<TSOTS1FORM>(); }});
    forms.add(QStringLiteral("TBCTGFORM"), {.create = [] { return std::make_unique<TBCTGFORM>(); }});
    forms.add(QStringLiteral("TBCTG2FORM"), {.create = [] { return std::make_unique<TBCTG2FORM>(); }});
    forms.add(QStringLiteral("TBKGIAMFORM"), {.create = [] { return std::make_unique<TBKGIAMFORM>(); }});
    forms.add(QStringLiteral("TBBKKFORM"), {.create = [] { return std::make_unique<TBBKKFORM>(); }});
    forms.add(QStringLiteral("TDKTS02FORM"), {.create = [] { return std::make_unique<TDKTS02FORM>(); }});
    forms.add(QStringLiteral("TDKTS03FORM"), {.create = [] { return std::make_unique<TDKTS03FORM>(); }});
    forms.add(QStringLiteral("TSOTS3FORM"), {.create = [] { return std::make_unique<TSOTS3FORM>(); }});
    forms.add(QStringLiteral("TSOTS2FORM"), {.create = [] { return std::make_unique<TSOTS2FORM>(); }});
    forms.add(QStringLiteral("TSOTS21FORM"), {.create = [] { return std::make_unique<TSOTS21FORM>(); }});
}
