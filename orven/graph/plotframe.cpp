#include "plotframe.h"

#include "shell/libraries.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orven::graph {
namespace {

struct YRange {
    double min, max;
};

YRange rangeOf(const PlotLimits &l, AxisSide side) {
    return side == AxisSide::Right ? YRange{l.rymin, l.rymax} : YRange{l.lymin, l.lymax};
}

} // namespace

QPoint PlotFrame::pixelOf(double x, double y, AxisSide side) const {
    const auto map = Lib().DATA2CLIENT;
    if (!mapped || !map)
        return {};
    YRange r = rangeOf(limits, side);
    Point16 p{0, 0};
    map(x, y, &p, &plot, limits.xmin, limits.xmax, r.min, r.max);
    return {p.x, p.y};
}

QPointF PlotFrame::dataAt(QPoint pixel, AxisSide side) const {
    const auto map = Lib().CLIENT2DATA;
    if (!mapped || !map)
        return {};
    YRange r = rangeOf(limits, side);
    double x = 0, y = 0;
    auto clamp16 = [](int v) {
        return static_cast<int16_t>(std::clamp<int>(v, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
    };
    map(&x, &y, clamp16(pixel.x()), clamp16(pixel.y()), &plot, limits.xmin, limits.xmax, r.min,
        r.max);
    return {x, y};
}

std::vector<QPointF> PlotFrame::pixelsOf(const Curve &x, const Curve &y, int first, int last,
                                         AxisSide side) const {
    first = std::max(first, 0);
    last = std::min(last, MaxPointIndex);
    std::vector<QPointF> pixels;
    pixels.reserve(static_cast<size_t>(std::max(0, last - first + 1)));
    const double gap = std::numeric_limits<double>::quiet_NaN();
    for (int i = first; i <= last; ++i) {
        double e = x[static_cast<size_t>(i)], v = y[static_cast<size_t>(i)];
        if (std::isfinite(e) && std::isfinite(v))
            pixels.emplace_back(pixelOf(e, v, side));
        else
            pixels.emplace_back(gap, gap);
    }
    return pixels;
}

QRect PlotFrame::curveArea() const {
    return QRect(QPoint(plot.left + 1, plot.top + 1), QPoint(plot.right - 1, plot.bottom - 1));
}

} // namespace orven::graph
