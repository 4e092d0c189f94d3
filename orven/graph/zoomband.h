// The rubber-band zoom of the graph: where a band may run, when it is large enough, and the
// limits it zooms to, without any window.
#pragma once

#include "plotmapping.h"

#include <cstdint>

namespace orven::graph {

/// Which Y axes a zoom changes.
enum class ZoomAxes : int16_t { Left = -1, Both = 0, Right = 1 };

/// A band between two corners, in pixels; normalised, left ≤ right and top ≤ bottom.
struct Band {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

/// Bands smaller than this in either direction do not zoom.
constexpr int MinimumBandSize = 3;

/// A mouse position held inside the plot rectangle: x in L + 1 … R, y in T + 1 … B.
Point16 heldInPlot(const Rect16 &plot, int x, int y);
Band bandBetween(Point16 anchor, Point16 corner);
bool bandZooms(const Band &band);

/// The limits of the band: X from the pixels (left, top) and (right − 1, bottom − 1), and each
/// Y axis that `axes` names likewise. Without a right axis the zoom changes the left Y axis
/// alone, and `axes` stays so for the later zooms.
PlotLimits zoomedLimits(const PlotLimits &limits, const Rect16 &plot, const Band &band,
                        bool rightAxis, ZoomAxes &axes);

} // namespace orven::graph
