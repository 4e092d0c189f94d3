/*
 * Paints frame outlines as solid fills instead of with a pen; polyline hands each pair of
 * neighbouring points to segment, which leaves out the end point.
 */
#include "pixellines.h"

#include <QPainter>

#include <cstdlib>

namespace ctrlpack {
namespace {

void segment(QPainter &p, QPoint from, QPoint to, const QColor &colour) {
    if (from.y() == to.y() || from.x() == to.x()) {
        // Axis-parallel: one rectangle, shortened by the end point.
        const int dx = (to.x() > from.x()) - (to.x() < from.x());
        const int dy = (to.y() > from.y()) - (to.y() < from.y());
        // Stepping back one pixel leaves the end point out: (0,0) to (4,0) fills x 0 to 3.
        const QPoint last = to - QPoint(dx, dy);
        if (dx == 0 && dy == 0)
            return;
        p.fillRect(QRect(from, last).normalized(), colour);
        return;
    }
    // Bresenham, stopping before the end point.
    const int dx = std::abs(to.x() - from.x()), sx = from.x() < to.x() ? 1 : -1;
    const int dy = -std::abs(to.y() - from.y()), sy = from.y() < to.y() ? 1 : -1;
    int err = dx + dy;
    QPoint at = from;
    while (at != to) {
        p.fillRect(at.x(), at.y(), 1, 1, colour);
        // Both tests use the error from before either step, so one pass can move diagonally: (0,0)
        // to (3,1) paints (0,0), (1,0), (2,1).
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            at.rx() += sx;
        }
        if (e2 <= dx) {
            err += dx;
            at.ry() += sy;
        }
    }
}

} // namespace

// The last point is not painted by its own segment; a closed outline must repeat its first point.
void polyline(QPainter &p, std::initializer_list<QPoint> points, const QColor &colour) {
    const QPoint *previous = nullptr;
    for (const QPoint &point : points) {
        if (previous)
            segment(p, *previous, point, colour);
        previous = &point;
    }
}

void row(QPainter &p, int x0, int x1, int y, const QColor &colour) {
    p.fillRect(x0, y, x1 - x0 + 1, 1, colour);
}

} // namespace ctrlpack
