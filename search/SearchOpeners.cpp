/*
 * Registers three openers, each of which builds its search dialog on the stack, so it is destroyed
 * when the modal run returns. They share one template that reopens the group query just before
 * showing, so SQL parameters must be in place by then.
 */
#include "search/SearchOpeners.h"

#include "search/TIM_KHAC.h"
#include "search/TIM_NHA.h"
#include "search/TIM_OTO.h"

#include "core/OpenerKeys.h"
#include "core/OpenerRegistry.h"

namespace {

/// Caption, the opener's list of groups, modal, freed on return.
template <class Dialog>
void openSearch(Dialog& dialog, const QString& caption)
{
    dialog.setWindowTitle(caption);
    dialog.qdDMLTS.close();
    dialog.qdDMLTS.open();
    dialog.exec();
}

}  // namespace

void registerSearchOpeners(OpenerRegistry& registry)
{
    registry.add(OpenerKey::VehicleSearch, [](const QString& caption, const OpenerArgs& args) {
        const int oTo = args.kind == 0 ? 0 : 1;
        TTim_OtoForm dialog;
        // Set before openSearch(), which opens the query: kind 0 gives 4, and any other kind gives
        // 3.
        dialog.qdDMLTS.params().param(QStringLiteral("PLOAI_TS")).setAsInteger(oTo == 1 ? 3 : 4);
        dialog.Lo_tO = oTo;
        openSearch(dialog, caption);
    });
    registry.add(OpenerKey::OtherSearch, [](const QString& caption, const OpenerArgs&) {
        TTim_KhacForm dialog;
        openSearch(dialog, caption);
    });
    registry.add(OpenerKey::HouseSearch, [](const QString& caption, const OpenerArgs&) {
        TTim_NhaForm dialog;
        openSearch(dialog, caption);
    });
}
