#pragma once

#include "platform/data/Params.h"

#include <QVariant>

/// The parameter block of a request: Null without parameters, else `[1, [name, parameter
/// type, data type, value], ...]` in the list's order (an unset value travels as Null with
/// its declared types).
QVariant BuildParamsBlock(const orv::data::Params& params);
