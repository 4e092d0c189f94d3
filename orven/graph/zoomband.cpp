/*
 * Arithmetic of the rubber-band zoom: mouse positions are held in the plot, two of them make an
 * ordered band, and a band that is large enough is turned into new axis limits. The one lasting
 * effect is on the caller's `axes`.
 */
#include "zoomband.h"

#include <algorithm>

namespace orven::graph {

Point16 heldInPlot(const Rect16 &plot, int x, int y) {
    const int left = plot.left + 1, top = plot.top + 1;
    // The max keeps the bounds in order for a plot without extent; std::clamp is undefined when
    // low exceeds high.
    return {static_cast<int16_t>(std::clamp<int>(x, left, std::max<int>(left, plot.right))),
            static_cast<int16_t>(std::clamp<int>(y, top, std::max<int>(top, plot.bottom)))};
}

Band bandBetween(Point16 anchor, Point16 corner) {
    return {std::min(anchor.x, corner.x), std::min(anchor.y, corner.y),
            std::max(anchor.x, corner.x), std::max(anchor.y, corner.y)};
}

bool bandZooms(const Band &band) {
    return band.width() >= MinimumBandSize && band.height() >= MinimumBandSize;
}

PlotLimits zoomedLimits(const PlotLimits &limits, const Rect16 &plot, const Band &band,
                        bool rightAxis, ZoomAxes &axes) {
    if (!rightAxis)
        axes = ZoomAxes::Left;
    PlotLimits l = limits;
    // A band from 10 to 40 reads pixels 10 and 39. The mapping uses the old `limits` throughout,
    // not the partly changed l.
    const int lastX = band.right - 1, lastY = band.bottom - 1;
    const DataPoint topLeft = dataOfPixel(plot, limits, band.left, band.top, AxisSide::Left);
    const DataPoint bottomRight = dataOfPixel(plot, limits, lastX, lastY, AxisSide::Left);
    l.xmin = topLeft.x;
    l.xmax = bottomRight.x;
    if (axes != ZoomAxes::Right) {
        l.lymin = bottomRight.y;
        l.lymax = topLeft.y;
    }
    if (axes != ZoomAxes::Left) {
        l.rymin = dataOfPixel(plot, limits, lastX, lastY, AxisSide::Right).y;
        l.rymax = dataOfPixel(plot, limits, band.left, band.top, AxisSide::Right).y;
    }
    return l;
}

} // namespace orven::graph
