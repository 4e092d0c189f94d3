/*
 * Paints the points of a curve either as separate squares or as one stroked path, depending on the
 * style value. The small functions first turn the stored width, colour and style into values Qt
 * can use. Both ways of drawing skip points that are not finite.
 */
#include "curvestyle.h"

#include "knotmarker.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace orven::graph {
namespace {

bool isFinite(const QPointF &p) {
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

void drawDots(QPainter &painter, const std::vector<QPointF> &points, QColor colour, int width) {
    for (const QPointF &p : points)
        if (isFinite(p))
            painter.fillRect(squareAt(p.toPoint(), width), colour);
}

// The whole curve is one path, a run of finite points a subpath of it, so that a picture of the
// plot holds one figure per curve; a lone point shows as a dot of the pen.
void drawLines(QPainter &painter, const std::vector<QPointF> &points, const QPen &pen) {
    if (pen.style() == Qt::NoPen)
        return;
    painter.save();
    painter.setPen(pen);
    // Without this a brush left set by the caller would fill the area the path encloses.
    painter.setBrush(Qt::NoBrush);
    QPainterPath path;
    auto run = points.begin();
    while (run != points.end()) {
        // When no finite point is left, run and end both reach the end of the points: neither
        // branch draws and the loop stops.
        run = std::find_if(run, points.end(), isFinite);
        auto end = std::find_if_not(run, points.end(), isFinite);
        if (end - run == 1)
            painter.drawPoint(*run);
        else if (end - run > 1) {
            path.moveTo(*run);
            for (auto p = run + 1; p != end; ++p)
                path.lineTo(*p);
        }
        run = end;
    }
    if (!path.isEmpty())
        painter.drawPath(path);
    painter.restore();
}

} // namespace

int drawnWidth(const LineSpec &spec) {
    // A stored width of 0 draws as 1, and 200 draws as 64.
    return std::clamp<int>(spec.width, 1, MaxDrawnWidth);
}

QColor colourOf(const LineSpec &spec) {
    return QColor(spec.red, spec.green, spec.blue);
}

Qt::PenStyle penStyleOf(int style) {
    switch (style) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    case 5:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

void drawCurve(QPainter &painter, const std::vector<QPointF> &points, const LineSpec &spec) {
    const int width = drawnWidth(spec);
    // Has to come before penStyleOf, which would turn style 1 into a dashed pen.
    if (spec.style == 1) {
        drawDots(painter, points, colourOf(spec), width);
        return;
    }
    QPen pen(colourOf(spec), width, penStyleOf(spec.style), Qt::RoundCap, Qt::RoundJoin);
    drawLines(painter, points, pen);
}

} // namespace orven::graph
