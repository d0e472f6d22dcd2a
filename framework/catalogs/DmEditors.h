#pragma once

#include "framework/lookup/CatalogEditorRegistry.h"

/// Appends a row (insert) or puts the current row in edit, then shows the editor of the
/// lookup type (1 to 5 and 10) modally over the active window. Other types do nothing.
void RunCatalogEditor(const CatalogEditRequest& request);

/// Registers the editors of lookup types 1 to 5 and 10 with the lookup window's registry.
void registerCatalogEditors();
