// Curve styles: "R,G,B;style;width".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orven {

struct LineSpec {
    uint8_t red = 0, green = 0, blue = 0;
    int16_t style = 0;
    int16_t width = 1;
    bool operator==(const LineSpec &) const = default;
};

/// Reads "R,G,B;style;width"; fields that are missing or not numbers read as 0 (width 1).
LineSpec ParseLineSpec(std::string_view text);
std::string FormatLineSpec(const LineSpec &spec);

} // namespace orven
