// Curve styles: "R,G,B;style;width", and the caption form "line=R,G,B;style;width;side" that
// shows a style on a style button together with the Y axis of its curve.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orven {

struct LineSpec {
    uint8_t red = 0, green = 0, blue = 0;
    int16_t style = 0; ///< 0 solid, 1 dots; other values are pen styles
    int16_t width = 1;
    bool operator==(const LineSpec &) const = default;
};

/// Reads "R,G,B;style;width". Each part that is missing or not a decimal integer takes its
/// default (R 255, G 0, B 255, style 0, width 1); a colour keeps the low 8 bits of its number
/// (300 reads as 44), and a style or width beyond the 16-bit range counts as unreadable.
LineSpec ParseLineSpec(std::string_view text);
std::string FormatLineSpec(const LineSpec &spec);

/// The axis a curve is drawn against, as the caption form writes it: 'l' or 'r'.
enum class AxisSide : char { Left = 'l', Right = 'r' };

/// "line=R,G,B;style;width;side", numbers in decimal.
std::string CaptionForm(const LineSpec &spec, AxisSide side);

struct CaptionStyle {
    LineSpec spec;
    AxisSide side = AxisSide::Left;
    bool operator==(const CaptionStyle &) const = default;
};
/// Reads a caption form by the rules of ParseLineSpec, the width ending at a further ";"
/// before the side letter; a side other than "r" reads as the left axis. Nothing for a text
/// that does not start with "line=".
std::optional<CaptionStyle> ParseCaptionForm(std::string_view text);

} // namespace orven
