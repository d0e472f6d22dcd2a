/*
 * Accepts a catalog edit request and returns at once without acting on it.
 */
#include "framework/DmEditors.h"

void RunCatalogEditor(const CatalogEditRequest&) {}
