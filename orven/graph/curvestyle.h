// Drawing a curve in its style: dots as filled squares, any other style as polylines with a pen.
#pragma once

#include "spectra/linespec.h"

#include <QColor>
#include <QPointF>

#include <vector>

class QPainter;

namespace orven::graph {

/// Widths drawn are held to 1 … MaxDrawnWidth pixels; the stored width is left as it is, so a
/// style read from a file paints in bounded time whatever width it holds.
constexpr int MaxDrawnWidth = 64;
int drawnWidth(const LineSpec &spec);

QColor colourOf(const LineSpec &spec);

/// The pen style of a style value: 0 solid, 1 dashed (when used with a pen; curves of style 1
/// are dots), 2 dotted, 3 dash-dot, 4 dash-dot-dot, 5 none, any other solid.
Qt::PenStyle penStyleOf(int style);

/// Draws the points (logical pixel positions) in `spec`'s colour, style and width. Style 1 puts a
/// filled square of the width on every point, covering x − (w − 1) div 2 … x + w − 1 −
/// (w − 1) div 2 and likewise in y; other styles join the points by polylines. A point with a
/// coordinate that is not finite draws nothing and breaks the polyline in two.
void drawCurve(QPainter &painter, const std::vector<QPointF> &points, const LineSpec &spec);

} // namespace orven::graph
