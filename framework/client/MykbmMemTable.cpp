#include "framework/client/MykbmMemTable.h"

#include "framework/client/ParamsBlock.h"

QVariant TZkKbmMemTable::BuildParamsArray() const { return BuildParamsBlock(params()); }
