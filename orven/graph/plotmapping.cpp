/*
 * Wraps the two mapping functions of the axis module, choosing the Y limits of the requested side
 * and leaving the zero result in place when the function is not bound.
 */
#include "plotmapping.h"

#include "shell/libraries.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace orven::graph {
namespace {

struct YRange {
    double min, max;
};

YRange rangeOf(const PlotLimits &l, AxisSide side) {
    return side == AxisSide::Right ? YRange{l.rymin, l.rymax} : YRange{l.lymin, l.lymax};
}

// Saturates instead of wrapping: 40000 becomes 32767, where a bare cast would give -25536 and put
// the pixel on the opposite side of the plot.
int16_t held16(int v) {
    return static_cast<int16_t>(std::clamp<int>(v, std::numeric_limits<int16_t>::min(),
                                                std::numeric_limits<int16_t>::max()));
}

} // namespace

Point16 pixelOfData(const Rect16 &plot, const PlotLimits &limits, double x, double y,
                    AxisSide side) {
    Point16 p{0, 0};
    if (const auto map = Lib().DATA2CLIENT) {
        const YRange r = rangeOf(limits, side);
        map(x, y, &p, &plot, limits.xmin, limits.xmax, r.min, r.max);
    }
    return p;
}

DataPoint dataOfPixel(const Rect16 &plot, const PlotLimits &limits, int px, int py, AxisSide side) {
    DataPoint d;
    if (const auto map = Lib().CLIENT2DATA) {
        const YRange r = rangeOf(limits, side);
        map(&d.x, &d.y, held16(px), held16(py), &plot, limits.xmin, limits.xmax, r.min, r.max);
    }
    return d;
}

} // namespace orven::graph
