#include "readout.h"

#include <cmath>
#include <cstdio>

namespace orven::graph {
namespace {

// Beyond this a fixed-point number would fill the title bar with digits.
constexpr double LargestFixed = 1e12;

std::string number(double v) {
    char text[64];
    const char *format = std::isfinite(v) && std::abs(v) >= LargestFixed ? "%.4e" : "%.4f";
    std::snprintf(text, sizeof text, format, v);
    return text;
}

} // namespace

std::string readoutTitle(double e, double y, std::optional<double> y2) {
    std::string title = "E=" + number(e) + "   Y=" + number(y);
    if (y2)
        title += "   Y2=" + number(*y2);
    return title;
}

} // namespace orven::graph
