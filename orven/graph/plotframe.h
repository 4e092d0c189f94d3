// The frame of a drawn plot: the plot rectangle that the axes left, the six limits and the axes
// drawn, with the conversions between data and pixels that drawing and the mouse both use.
#pragma once

#include "plotmapping.h"
#include "spectra/curve.h"

#include <QPoint>
#include <QPointF>
#include <QRect>

#include <vector>

namespace orven::graph {

struct PlotFrame {
    Rect16 plot{0, 0, 0, 0}; ///< as the axis drawing shrank it
    PlotLimits limits;
    bool mapped = false;    ///< axes were drawn, so the mapping holds
    bool rightAxis = false; ///< a right Y axis was drawn (a shown curve belongs to it)

    /// The pixel of a data point against the axis on `side`; (0, 0) while not mapped.
    QPoint pixelOf(double x, double y, AxisSide side) const;
    /// The data point under a pixel; (0, 0) while not mapped.
    QPointF dataAt(QPoint pixel, AxisSide side) const;
    /// The pixels of points first … last of a curve (indices held to the curve). A point whose
    /// energy or value is not finite becomes a point of NaNs, which breaks the drawn line.
    std::vector<QPointF> pixelsOf(const Curve &x, const Curve &y, int first, int last,
                                  AxisSide side) const;
    /// Where curves are drawn: inside the frame lines, right and bottom edges excluded.
    QRect curveArea() const;
};

} // namespace orven::graph
