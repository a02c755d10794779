#pragma once
// The numeric rules of the description catalogue: reading parmCnt and the depth of the record
// it creates.
#include <QString>
#include <optional>

namespace nlw::catalogue {

// The largest depth a record may have; a parmCnt asking for more is refused, as the pages keep
// row and option numbers in 16 bits.
constexpr int MaxRecordDepth = 32767;

// The value of a parmCnt text: a decimal number (sign, digits, optional fraction and exponent),
// with white space around it allowed. Empty when the text is not such a number.
std::optional<double> parseParameterCount(const QString& text);

// The depth of the record for a parameter count: 3 below 3, else the value rounded to a whole
// number with halves to even. Empty when that exceeds MaxRecordDepth.
std::optional<int> recordDepth(double parameterCount);

} // namespace nlw::catalogue
