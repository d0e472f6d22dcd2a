#pragma once

// A logged-on run for the register's forms: unit DV01 with units below it, departments,
// using units, budget codes, provinces, districts and communes.

#include "tests/support/CoreSession.h"
#include "tests/support/KeyInput.h"

#include "platform/data/Dataset.h"
#include "platform/data/widgets/DataAwareEditor.h"


namespace testsupport {

/// The rows above, in SQL.
extern const char* const RegisterSeed;

/// The asset codes (MA_TAI_SAN) of `ds` in its order; leaves it on its first row.
QStringList codesOf(orv::data::Dataset& ds);

}  // namespace testsupport
