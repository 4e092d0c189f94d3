/*
 * Reads and writes curve styles as short texts. Both readers share parseColourAndStyle, which
 * takes its parts from the front of the view and leaves the width to the caller, as the two forms
 * end differently. An unreadable part takes its default and does not stop the rest from being
 * read.
 */
#include "spectra/linespec.h"

#include "spectra/numbers.h"

#include <limits>

namespace orven {
namespace {

constexpr std::string_view CaptionPrefix = "line=";

// The text before the next `separator`; a missing separator leaves the rest empty.
std::string_view cut(std::string_view &text, char separator) {
    // substr stops at the end when find gives npos, so the part is then the whole remaining text.
    size_t at = text.find(separator);
    std::string_view part = text.substr(0, at);
    text = at == std::string_view::npos ? std::string_view{} : text.substr(at + 1);
    return part;
}

uint8_t colourOr(std::string_view part, uint8_t failure) {
    auto v = ParseInteger(part);
    return v ? static_cast<uint8_t>(*v & 0xFF) : failure;
}

int16_t shortOr(std::string_view part, int16_t failure) {
    auto v = ParseInteger(part);
    if (!v || *v < std::numeric_limits<int16_t>::min() || *v > std::numeric_limits<int16_t>::max())
        return failure;
    return static_cast<int16_t>(*v);
}

// Reads the colour and the style from `text` and leaves the rest (the width and whatever
// follows it) in `text`.
LineSpec parseColourAndStyle(std::string_view &text) {
    std::string_view colour = cut(text, ';');
    LineSpec spec;
    spec.red = colourOr(cut(colour, ','), 255);
    spec.green = colourOr(cut(colour, ','), 0);
    spec.blue = colourOr(colour, 255);
    spec.style = shortOr(cut(text, ';'), 0);
    return spec;
}

} // namespace

LineSpec ParseLineSpec(std::string_view text) {
    LineSpec spec = parseColourAndStyle(text);
    // Here the whole rest must be the width: "2;r" is no integer and gives 1, whereas the caption
    // reader cuts at the ";" first and gets 2.
    spec.width = shortOr(text, 1);
    return spec;
}

std::string FormatLineSpec(const LineSpec &spec) {
    return std::to_string(spec.red) + "," + std::to_string(spec.green) + "," +
           std::to_string(spec.blue) + ";" + std::to_string(spec.style) + ";" +
           std::to_string(spec.width);
}

std::string CaptionForm(const LineSpec &spec, AxisSide side) {
    return std::string(CaptionPrefix) + FormatLineSpec(spec) + ";" + static_cast<char>(side);
}

std::optional<CaptionStyle> ParseCaptionForm(std::string_view text) {
    if (!text.starts_with(CaptionPrefix))
        return std::nullopt;
    text.remove_prefix(CaptionPrefix.size());
    CaptionStyle caption;
    caption.spec = parseColourAndStyle(text);
    caption.spec.width = shortOr(cut(text, ';'), 1);
    // An empty rest, left by a text without a side, also means left.
    caption.side = text == "r" ? AxisSide::Right : AxisSide::Left;
    return caption;
}

} // namespace orven
