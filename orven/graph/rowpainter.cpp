/*
 * Turns the rows of a spectrum into painter calls: paintRows goes through them in order and
 * paintRow hands each to the routine of its kind, which maps data to pixels through the frame.
 * Later rows cover earlier ones. Curve rows are placed on the axis they name, all other kinds on
 * the left one. The routines change pen and brush freely because paintRows saves and restores the
 * painter around them, and they rely on its check that the frame is mapped and the energies exist.
 */
#include "rowpainter.h"

#include "curvestyle.h"
#include "knotmarker.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orven::graph {
namespace {

constexpr int MarkerReach = 10; // a region marker runs 10 pixels above and below the point
constexpr int ExtraPointRadius = 5;
const QColor MarkerColour(255, 255, 255);

// The pixel of point `index` of mu, when the index and the point are valid.
bool muPixel(const PlotFrame &frame, const Spectrum &s, const Curve &mu, int index, QPoint &at) {
    if (index < 0 || index > MaxPointIndex)
        return false;
    const double e = (*s.Energy)[static_cast<size_t>(index)], v = mu[static_cast<size_t>(index)];
    if (!std::isfinite(e) || !std::isfinite(v))
        return false;
    at = frame.pixelOf(e, v, AxisSide::Left);
    return true;
}

// Only the y of the pixel is used. The energy of the first work point merely serves as the x, with
// WorkFirst clamped so that the index stays inside the table.
void paintGuide(QPainter &painter, const PlotFrame &frame, const Spectrum &s, const LineSpec &st) {
    const double e =
        (*s.Energy)[static_cast<size_t>(std::clamp<int>(s.Params.WorkFirst, 0, MaxPointIndex))];
    const int y = frame.pixelOf(e, 1.0, AxisSide::Left).y();
    painter.setPen(QPen(colourOf(st), 1));
    painter.drawLine(frame.plot.left + 1, y, frame.plot.right - 1, y);
}

void paintReferenceLine(QPainter &painter, const PlotFrame &frame, const Spectrum &s,
                        const LineSpec &st) {
    // Only the x of the pixel is used, so the 0 passed for y has no meaning.
    const int x = frame.pixelOf(s.Params.ReperEnergy, 0, AxisSide::Left).x();
    painter.setPen(QPen(colourOf(st), 1));
    painter.drawLine(x, frame.plot.top + 1, x, frame.plot.bottom - 1);
}

void paintExcludedPoints(QPainter &painter, const PlotFrame &frame, const Spectrum &s,
                         const PlotRow &row) {
    std::vector<QPointF> points = frame.pixelsOf(*s.Energy, *row.values, s.Params.WorkFirst,
                                                 s.Params.WorkLast, AxisSide::Left);
    const PointFlagArray &included = *s.Params.PointFlags;
    // The loop takes points[k] to be data index first + k: with WorkFirst 20, points[3] is judged
    // by flag 23. A negative WorkFirst counts from 0.
    const int first = std::max<int>(0, s.Params.WorkFirst);
    const double none = std::numeric_limits<double>::quiet_NaN();
    // A nonzero flag means the point is part of the spline. Such points become NaN instead of
    // being erased, so that the others keep their index; this relies on drawCurve passing over NaN
    // points.
    for (size_t k = 0; k < points.size(); ++k)
        if (included[static_cast<size_t>(first) + k] != 0)
            points[k] = QPointF(none, none);
    drawCurve(painter, points, row.style);
}

void paintKnots(QPainter &painter, const PlotFrame &frame, const Spectrum &s, const LineSpec &st) {
    const KnotTable &knots = *s.Params.BaseLineKnots;
    // The flags are optional: without them the last argument of drawKnotMarker is false for every
    // knot.
    const KnotFlags *glued = s.Params.BaseLineKnotFlags.get();
    // Clamped because the loop indexes the knot table directly.
    const int count = std::clamp<int>(s.Params.BaseLineNKnots, 0, MaxKnots);
    for (int k = 0; k < count; ++k) {
        const Knot &knot = knots[static_cast<size_t>(k)];
        if (!std::isfinite(knot.x) || !std::isfinite(knot.y))
            continue;
        drawKnotMarker(painter, frame.pixelOf(knot.x, knot.y, AxisSide::Left), drawnWidth(st),
                       glued && (*glued)[static_cast<size_t>(k)] != 0);
    }
}

// A white bar two pixels wide from 10 pixels above the point to 10 below, its two end rows at
// each end in the cap colour.
void paintRegionMarker(QPainter &painter, QPoint at, QColor cap) {
    const int x = at.x(), y = at.y();
    // For y = 100 the bar fills the 20 rows 90 to 109. The caps then paint rows 90, 91, 109 and
    // 110, so the lowest cap row lies just below the white; they must come after the bar to cover
    // it.
    painter.fillRect(QRect(x, y - MarkerReach, 2, 2 * MarkerReach), MarkerColour);
    for (int row : {y - MarkerReach, y - MarkerReach + 1, y + MarkerReach - 1, y + MarkerReach})
        painter.fillRect(QRect(x, row, 2, 1), cap);
}

void paintRegionMarkers(QPainter &painter, const PlotFrame &frame, const Spectrum &s,
                        const PlotRow &row, int first, int last) {
    // Each end stands alone: an invalid index or a non-finite point drops its own marker and
    // leaves the other.
    for (int index : {first, last}) {
        QPoint at;
        if (muPixel(frame, s, *row.values, index, at))
            paintRegionMarker(painter, at, colourOf(row.style));
    }
}

void paintExtraPoint(QPainter &painter, const PlotFrame &frame, const Spectrum &s,
                     const LineSpec &st) {
    if (!std::isfinite(s.ExtraPointX) || !std::isfinite(s.ExtraPointY))
        return;
    const QPoint at = frame.pixelOf(s.ExtraPointX, s.ExtraPointY, AxisSide::Left);
    painter.setPen(QPen(colourOf(st), drawnWidth(st), penStyleOf(st.style)));
    // Without a brush the circle stays open and the curve under it remains visible.
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRect(at.x() - ExtraPointRadius, at.y() - ExtraPointRadius,
                              2 * ExtraPointRadius, 2 * ExtraPointRadius));
}

void paintRow(QPainter &painter, const PlotFrame &frame, const Spectrum &s, const PlotRow &row) {
    const SpectrumParams &p = s.Params;
    switch (row.kind) {
    case RowKind::NormalisationGuide:
        paintGuide(painter, frame, s, row.style);
        break;
    case RowKind::ReferenceLine:
        paintReferenceLine(painter, frame, s, row.style);
        break;
    case RowKind::Curve:
        // `values` is dereferenced here and for the excluded points and region markers, so a row
        // of these kinds must carry its curve.
        drawCurve(painter,
                  frame.pixelsOf(*s.Energy, *row.values, p.WorkFirst, p.WorkLast, row.side),
                  row.style);
        break;
    case RowKind::ExcludedPoints:
        paintExcludedPoints(painter, frame, s, row);
        break;
    case RowKind::Knots:
        paintKnots(painter, frame, s, row.style);
        break;
    case RowKind::PreedgeMarkers:
        paintRegionMarkers(painter, frame, s, row, p.PreedgeFirst, p.PreedgeLast);
        break;
    case RowKind::PostedgeMarkers:
        paintRegionMarkers(painter, frame, s, row, p.PostedgeFirst, p.PostedgeLast);
        break;
    case RowKind::ExtraPoint:
        paintExtraPoint(painter, frame, s, row.style);
        break;
    }
}

} // namespace

void paintRows(QPainter &painter, const PlotFrame &frame, const Spectrum &s,
               const std::vector<PlotRow> &rows) {
    // Tested before save(), so that the early return leaves save and restore paired.
    if (!frame.mapped || !s.Energy)
        return;
    painter.save();
    for (const PlotRow &row : rows)
        paintRow(painter, frame, s, row);
    painter.restore();
}

std::vector<PlotRow> flashingRows(const std::vector<PlotRow> &rows) {
    std::vector<PlotRow> flashing;
    // Each row is copied, so the caller's list keeps its normal styles. The flash style goes into
    // `style` because the painting routines read that field alone.
    for (PlotRow row : rows)
        if (row.flashes) {
            row.style = row.flashStyle;
            flashing.push_back(row);
        }
    return flashing;
}

} // namespace orven::graph
