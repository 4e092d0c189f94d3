// The limits of a plot and the conversion between data and the pixels of its plot rectangle,
// through the axis module's mapping, without any window.
#pragma once

#include "axisdraw.h"
#include "spectra/linespec.h"

namespace orven::graph {

/// X minimum and maximum, left-Y minimum and maximum, right-Y minimum and maximum.
struct PlotLimits {
    double xmin = 0, xmax = 1, lymin = 0, lymax = 1, rymin = 0, rymax = 1;
    bool operator==(const PlotLimits &) const = default;
};

struct DataPoint {
    double x = 0, y = 0;
};

/// The pixel of the data point (x, y) against the axis on `side`; (0, 0) while the axis module
/// is not bound.
Point16 pixelOfData(const Rect16 &plot, const PlotLimits &limits, double x, double y,
                    AxisSide side);
/// The data under a pixel (any int, held to the 16-bit range); (0, 0) while the axis module is
/// not bound.
DataPoint dataOfPixel(const Rect16 &plot, const PlotLimits &limits, int px, int py, AxisSide side);

} // namespace orven::graph
