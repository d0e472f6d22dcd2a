#pragma once

#include <QString>

/// Compares two version texts such as "8.0.0.10" part by part as whole numbers, a missing
/// part counting as 0 ("8.1" equals "8.1.0.0"): negative when `a` is older, 0 when equal,
/// positive when newer. Throws std::runtime_error "'x' is not a valid integer value" for a
/// part that is not a number.
int CompareVersions(const QString& a, const QString& b);
