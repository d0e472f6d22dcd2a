#pragma once

// The openers of every business folder: the program registers them at start-up (main.cpp),
// and so do the tests that open the whole menu.

#include "batch/BatchOpeners.h"
#include "changes/ChangesOpeners.h"
#include "core/OpenerRegistry.h"
#include "maintenance/MaintenanceOpeners.h"
#include "register/RegisterOpeners.h"
#include "reports/ReportsOpeners.h"
#include "search/SearchOpeners.h"
#include "summary/SummaryOpeners.h"
#include "tools/ToolsOpeners.h"

/// Every business library adds its forms' openers; the main menu finds them by key.
inline void registerBusinessOpeners(OpenerRegistry& registry = OpenerRegistry::instance())
{
    registerRegisterOpeners(registry);
    registerChangesOpeners(registry);
    registerBatchOpeners(registry);
    registerSearchOpeners(registry);
    registerReportsOpeners(registry);
    registerSummaryOpeners(registry);
    registerToolsOpeners(registry);
    registerMaintenanceOpeners(registry);
}
