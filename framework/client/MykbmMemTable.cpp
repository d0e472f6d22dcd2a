/*
 * Encodes the table's current parameters anew on each call.
 */
#include "framework/client/MykbmMemTable.h"

#include "platform/middleware/ParamBlock.h"

QVariant TZkKbmMemTable::BuildParamsArray() const { return orv::mw::query::encodeParamBlock(params()); }
