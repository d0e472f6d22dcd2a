#pragma once

#include "platform/data/DataError.h"

#include <cstdint>

/// Raised when a component that needs a dataset runs without one ("Chưa gán Dataset").
class EInvalidDataset : public orv::data::DataError {
public:
    using orv::data::DataError::DataError;
};

/// How a lookup window answers the search text: narrow the grid, or move to the first match.
enum class TZkFindStyle : std::uint8_t { fsNavigate, fsFilter };
/// Where the search text must stand in a value: at its start, or anywhere.
enum class TZkFindMode : std::uint8_t { fmFirstPos, fmAnyPos };
