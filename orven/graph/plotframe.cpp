/*
 * Converts between data and pixels by passing the frame's rectangle and limits to the mapping
 * functions, and builds a curve's pixel list point by point through pixelOf, so finite points land
 * on (0, 0) while the frame is not mapped.
 */
#include "plotframe.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orven::graph {

QPoint PlotFrame::pixelOf(double x, double y, AxisSide side) const {
    if (!mapped)
        return {};
    const Point16 p = pixelOfData(plot, limits, x, y, side);
    return {p.x, p.y};
}

QPointF PlotFrame::dataAt(QPoint pixel, AxisSide side) const {
    if (!mapped)
        return {};
    const DataPoint d = dataOfPixel(plot, limits, pixel.x(), pixel.y(), side);
    return {d.x, d.y};
}

std::vector<QPointF> PlotFrame::pixelsOf(const Curve &x, const Curve &y, int first, int last,
                                         AxisSide side) const {
    first = std::max(first, 0);
    last = std::min(last, MaxPointIndex);
    std::vector<QPointF> pixels;
    // A reversed range such as 5 to 3 gives -1 here, and without the max the cast would turn that
    // into an enormous size.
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
    // QRect's two-corner form includes both corners, so frame lines at 50 and 450 give columns 51
    // to 449.
    return QRect(QPoint(plot.left + 1, plot.top + 1), QPoint(plot.right - 1, plot.bottom - 1));
}

} // namespace orven::graph
