// Decimal numbers as data files and format strings write them: an optional sign, digits with an
// optional decimal point (".5" and "5." included), an optional exponent with "E" or "e".
// Independent of the process locale.
#pragma once

#include <string_view>

namespace dataread {

/// False when `text` is not entirely such a number or lies outside the type's range.
bool ParseDecimal(std::string_view text, float &value);
bool ParseDecimal(std::string_view text, double &value);

} // namespace dataread
