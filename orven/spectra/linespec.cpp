#include "spectra/linespec.h"

#include "spectra/numbers.h"

namespace orven {
namespace {

// The text between `from` and the next `separator`; a missing separator leaves the rest empty.
std::string_view cut(std::string_view &text, char separator) {
    size_t at = text.find(separator);
    std::string_view part = text.substr(0, at);
    text = at == std::string_view::npos ? std::string_view{} : text.substr(at + 1);
    return part;
}

long partOr(std::string_view part, long failure) {
    auto v = ParseInteger(part);
    return v ? *v : failure;
}

} // namespace

LineSpec ParseLineSpec(std::string_view text) {
    std::string_view colour = text.substr(0, text.find(';'));
    std::string_view rest = text.find(';') == std::string_view::npos
                                ? std::string_view{}
                                : text.substr(text.find(';') + 1);
    std::string_view r = cut(colour, ',');
    std::string_view g = cut(colour, ',');
    std::string_view b = colour;
    std::string_view style = cut(rest, ';');
    LineSpec spec;
    spec.red = static_cast<uint8_t>(partOr(r, 255) & 0xFF);
    spec.green = static_cast<uint8_t>(partOr(g, 0) & 0xFF);
    spec.blue = static_cast<uint8_t>(partOr(b, 255) & 0xFF);
    spec.style = static_cast<int16_t>(partOr(style, 0));
    spec.width = static_cast<int16_t>(partOr(rest, 1));
    return spec;
}

std::string FormatLineSpec(const LineSpec &spec) {
    return std::to_string(spec.red) + "," + std::to_string(spec.green) + "," +
           std::to_string(spec.blue) + ";" + std::to_string(spec.style) + ";" +
           std::to_string(spec.width);
}

} // namespace orven
