// What the graph draws of one spectrum, in drawing order: the guide lines, every curve with the
// condition under which it shows, its axis and its style, the knots, the region markers and the
// extra point. Which Y axes a spectrum needs follows from the same conditions.
#pragma once

#include "spectra/spectrum.h"

#include <vector>

namespace orven::graph {

enum class RowKind {
    NormalisationGuide, ///< horizontal line at Y = 1 across the plot, grey
    ReferenceLine,      ///< vertical line at the reference energy, green
    Curve,              ///< `values` against the energies, as one polyline or dots
    ExcludedPoints,     ///< the mu points left out of the base-line spline, as dots
    Knots,              ///< the base-line knot markers
    PreedgeMarkers,     ///< caps at the pre-edge region's boundaries, on mu
    PostedgeMarkers,    ///< caps at the post-edge region's boundaries, on mu
    ExtraPoint,         ///< a dashed circle around the extra point of the manual correction
};

struct PlotRow {
    RowKind kind = RowKind::Curve;
    const Curve *values = nullptr; ///< Curve rows; mu for the rows drawn on it
    AxisSide side = AxisSide::Left;
    LineSpec style; ///< the curve's style; the colour of markers and points
    /// Drawn in complementary colours while the current spectrum flashes, in `flashStyle`.
    bool flashes = false;
    LineSpec flashStyle;
};

/// What else than the spectrum decides its rows.
struct RowOptions {
    bool principalComponents = false; ///< principal components are in use
    bool splineRegionMode = false;    ///< a region of the base-line spline is being chosen
};

/// The rows of `s`, in the order they are drawn. Rows whose curve is missing are left out.
std::vector<PlotRow> plotRowsOf(const Spectrum &s, const RowOptions &options);

/// A curve of `s` belongs to the right Y axis and is shown (i0, the derivatives of mu and of
/// the reference curve, the correction function).
bool showsRightAxisCurve(const Spectrum &s);
/// A curve of `s` is labelled by the left Y axis (mu, i1, the reference curve, the pre-edge
/// background while it is not subtracted).
bool showsLeftAxisCurve(const Spectrum &s);

} // namespace orven::graph
