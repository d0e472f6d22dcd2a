#include "maintenance/MaintenanceOpeners.h"

#include "maintenance/checkstru.h"

#include "core/OpenerKeys.h"
#include "core/OpenerRegistry.h"

// A form of this folder is reached from the main menu once its opener is added here:
//     registry.add(OpenerKey::..., [](const QString& caption, const OpenerArgs& args) { ... });
void registerMaintenanceOpeners(OpenerRegistry& registry)
{
    registry.add(OpenerKey::StructureCheck, [](const QString&, const OpenerArgs&) { OpenCheckStru(nullptr); });
}
