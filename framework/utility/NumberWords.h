#pragma once

#include "platform/data/Currency.h"

#include <QString>

#include <cstdint>

/// V in Vietnamese words ("một trăm linh năm", "hai mươi mốt", zero groups skipped; negative
/// values start with "âm"). In continuation mode (the low part of a long amount) zero gives
/// an empty text and the leading group says "không trăm" too.
QString NumberToWords(std::int64_t V, bool Continuation = false);

/// A money amount in words with its ending: " đồng chẵn./." for a non-zero multiple of 1000,
/// else " đồng./.", first letter capitalised; "Số quá lớn" beyond 10^18. Words and ending both
/// describe the amount rounded to whole đồng (halves to the even neighbour).
QString AmountToWords(double Amount);
QString AmountToWords(orv::data::Currency Amount);
