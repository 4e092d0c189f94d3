// Lines drawn pixel by pixel the way the controls' frames are defined: from one point to the
// next with the end point left out, so that consecutive segments never paint a corner twice.
#pragma once

#include <QColor>
#include <QPoint>

#include <initializer_list>

class QPainter;

namespace ctrlpack {

/// A rectangle by its edges; right and bottom lie just outside it, as the frame rules count.
struct Edges {
    int l, t, r, b;
};

/// Draws the segments through `points` in `colour`, each without its end point.
void polyline(QPainter &p, std::initializer_list<QPoint> points, const QColor &colour);

/// Sets the pixels x0 … x1 (both included) of row y.
void row(QPainter &p, int x0, int x1, int y, const QColor &colour);

} // namespace ctrlpack
