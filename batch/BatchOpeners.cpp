#include "batch/BatchOpeners.h"

#include "batch/DC_LO_KHAC.h"
#include "batch/TL_LO_KHAC.h"

#include "core/OpenerKeys.h"
#include "core/OpenerRegistry.h"

#include <memory>

namespace {

/// Shows a voucher of other assets, which opens its own queries.
template <class Form>
void openOther(const QString& caption)
{
    auto form = std::make_unique<Form>();
    form->setWindowTitle(caption);
    form->exec();
}

/// Shows a vehicle voucher for cars (1) or motorbikes (0): the opener sets the flag and opens
/// the queries.
template <class Form>
void openVehicles(const QString& caption, int lo_to)
{
    auto form = std::make_unique<Form>();
    form->lo_to = lo_to;
    form->openQueries();
    form->setWindowTitle(caption);
    form->exec();
}

}  // namespace

void registerBatchOpeners(OpenerRegistry& registry)
{
    registry.add(OpenerKey::OtherBatchDecrease,
                 [](const QString& caption, const OpenerArgs&) { openOther<TTL_LO_KHACForm>(caption); });
    registry.add(OpenerKey::OtherBatchTransfer,
                 [](const QString& caption, const OpenerArgs&) { openOther<TDC_LO_KHACForm>(caption); });
    registry.add(OpenerKey::VehicleBatchDecrease, [](const QString& caption, const OpenerArgs& args) {
        openVehicles<TTL_LO_OTOForm>(caption, args.kind == 0 ? 0 : 1);
    });
    registry.add(OpenerKey::VehicleBatchTransfer, [](const QString& caption, const OpenerArgs& args) {
        openVehicles<TDC_LO_OTOForm>(caption, args.kind == 0 ? 0 : 1);
    });
}
