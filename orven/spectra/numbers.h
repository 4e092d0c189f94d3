// Reading numbers from texts as the program's fields and files do: the whole text must be the
// number (blanks around it allowed); anything else is not a number.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orven {

/// A decimal integer (optional sign), or nothing.
std::optional<long> ParseInteger(std::string_view text);
/// A decimal or scientific real, or nothing. Infinities and NaN are not numbers.
std::optional<double> ParseReal(std::string_view text);

/// Fixed-point text with `decimals` digits after the point.
std::string FixedText(double value, int decimals);
/// The same text appended to `text`.
void AppendFixedText(std::string &text, double value, int decimals);
/// Room to leave at `out` for WriteFixedQuickly.
constexpr size_t FixedQuickRoom = 32;
/// The same text written at `out` (room for FixedQuickRoom bytes) when the quick way makes it:
/// its end, or nullptr (then AppendFixedText makes it).
char *WriteFixedQuickly(char *out, double value, int decimals);
/// Scientific text of width `width`, compacted.
std::string ScientificText(double value, int width);
/// Scientific text of width `width`, not compacted.
std::string ScientificTextWide(double value, int width);

} // namespace orven
