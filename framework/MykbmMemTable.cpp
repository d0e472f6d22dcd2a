/*
 * Builds the parameter value anew from the table's params on each call.
 */
#include "framework/MykbmMemTable.h"

#include "framework/ParamsBlock.h"

QVariant TZkKbmMemTable::BuildParamsArray() const { return BuildParamsBlock(params()); }
