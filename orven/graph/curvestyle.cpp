#include "curvestyle.h"

#include "knotmarker.h"

#include <QPainter>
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

// One polyline per run of finite points; a lone point shows as a dot of the pen.
void drawLines(QPainter &painter, const std::vector<QPointF> &points, const QPen &pen) {
    painter.save();
    painter.setPen(pen);
    auto run = points.begin();
    while (run != points.end()) {
        run = std::find_if(run, points.end(), isFinite);
        auto end = std::find_if_not(run, points.end(), isFinite);
        const int count = static_cast<int>(end - run);
        if (count == 1)
            painter.drawPoint(*run);
        else if (count > 1)
            painter.drawPolyline(&*run, count);
        run = end;
    }
    painter.restore();
}

} // namespace

int drawnWidth(const LineSpec &spec) {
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
    if (spec.style == 1) {
        drawDots(painter, points, colourOf(spec), width);
        return;
    }
    QPen pen(colourOf(spec), width, penStyleOf(spec.style), Qt::RoundCap, Qt::RoundJoin);
    drawLines(painter, points, pen);
}

} // namespace orven::graph
