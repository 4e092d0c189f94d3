// Number texts of the program's files and fields: the fixed scientific form, its compaction
// and fixed-point texts. Shared by axisdraw.so and the program's core.
#pragma once

#include <cstddef>
#include <string>

namespace axisdraw {

/// The fixed scientific form printed with width `width`: a sign position (blank or "-"), one
/// digit, ".", further digits, "E", the exponent's sign and four exponent digits, with
/// max(2, width − 8) significant digits, padded on the left with blanks to `width`.
/// Digits are rounded half away from zero on the shortest text that reads back as `value`
/// (9.995 with width 11 is " 1.00E+0001"). NaN and infinities print as " NaN", " Inf" and
/// "-Inf", padded the same way.
std::string FormatScientific(double value, int width);

/// The compaction of a scientific text (blanks removed, "e", exponent zeros dropped).
std::string Del0InPower(std::string text);

/// FormatScientific followed by Del0InPower.
std::string FormatCompact(double value, int width);

/// The shortest text with exactly `decimals` digits after the point (no point for 0; a
/// negative count counts as 0), rounded as FormatScientific rounds. A value that rounds to
/// zero has no minus sign.
std::string FormatFixed(double value, int decimals);

/// FormatFixed appended to `text` (for files of many numbers).
void AppendFixed(std::string &text, double value, int decimals);

/// The two ways FormatFixed is made of. By digits: the rule itself, on the shortest decimal
/// digits of the value. Quick: from the value times 10^decimals rounded as an integer, for up to
/// 15 decimals and below 2^50 units; it appends the same text as the rule and returns true
/// whenever that product lies far enough from a rounding half that the digits and the binary
/// value cannot round apart, and appends nothing and returns false otherwise.
std::string FormatFixedByDigits(double value, int decimals);
bool AppendFixedQuick(std::string &text, double value, int decimals);

/// The room the quick text needs: its longest form (16 digits, a point, a leading zero and a
/// sign) with some to spare.
constexpr size_t MaxFixedQuickLength = 32;
/// The quick text written at `out`, which has room for MaxFixedQuickLength bytes (all of which
/// may be written); its end, or nullptr when AppendFixedQuick would append nothing. For files of
/// many numbers, written into a buffer of their own.
char *WriteFixedQuick(char *out, double value, int decimals);

} // namespace axisdraw
