/*
 * Turns mouse events and menu commands on the plot into edits of the host's spectrum: knots, the
 * extra point, region boundaries, excluded points, deleted points and the reference energy. A
 * command arms a mode, a press uses it or grabs what lies under the mouse, moves update the drag
 * and the release ends it. The mode and drag fields carry this from one call to the next. Screen
 * work is not done here: the returned effects tell the caller about cursor, repaint and mouse
 * moves, while the host is asked to recalculate when the data behind the curves has changed.
 */
#include "editingrules.h"

#include "shell/libraries.h"
#include "spectra/deletepoint.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace orven::graph {
namespace {

Point16 pixel(const PlotGeometry &g, double x, double y) {
    return pixelOfData(g.plot, g.limits, x, y, AxisSide::Left);
}

DataPoint data(const PlotGeometry &g, Point16 p) {
    return dataOfPixel(g.plot, g.limits, p.x, p.y, AxisSide::Left);
}

// Both limits are exclusive: a reach of 5 accepts offsets of −4 … 4 pixels.
bool near(Point16 q, Point16 m, int reachX, int reachY) {
    return std::abs(q.x - m.x) < reachX && std::abs(q.y - m.y) < reachY;
}

// Also vouches that both knot tables exist, so code that has passed this test may dereference
// BaseLineKnots.
bool knotsShown(const Spectrum &s) {
    const SpectrumParams &p = s.Params;
    return p.BaseLine == 1 && !p.vis_baseline_subtr && p.BaseLineKnots && p.BaseLineKnotFlags;
}

// Held to the size of the table, so that a stored count outside it cannot lead an index past the
// end.
int knotCount(const Spectrum &s) {
    return std::clamp<int>(s.Params.BaseLineNKnots, 0, MaxKnots);
}

bool hasCurves(const Spectrum &s) {
    return s.Energy && s.Mu;
}

int workFirst(const Spectrum &s) {
    return std::clamp<int>(s.Params.WorkFirst, 0, MaxPointIndex);
}

// Never below workFirst, so the range holds at least one point: WorkFirst 10 with WorkLast 4 gives
// 10 … 10.
int workLast(const Spectrum &s) {
    return std::clamp<int>(s.Params.WorkLast, workFirst(s), MaxPointIndex);
}

// The region indices come straight from the parameters, so they are held to the arrays here before
// they are used.
Point16 pointPixel(const PlotGeometry &g, const Spectrum &s, int i) {
    i = std::clamp(i, 0, MaxPointIndex);
    return pixel(g, (*s.Energy)[static_cast<size_t>(i)], (*s.Mu)[static_cast<size_t>(i)]);
}

// Only x is held to the plot. The callers choose y as the plot's top + 1 or its bottom, which
// makes the band span the plot's height wherever the mouse is.
Point16 heldInBand(const Rect16 &plot, int x, int y) {
    return {static_cast<int16_t>(std::clamp<int>(x, plot.left + 1, plot.right)),
            static_cast<int16_t>(y)};
}

// The default branch stands for PostedgeEnd, so None must be ruled out before the call, as move()
// does.
RegionMarker markerOf(BoundaryDrag b) {
    switch (b) {
    case BoundaryDrag::PreedgeBegin:
        return RegionMarker::PreedgeBegin;
    case BoundaryDrag::PreedgeEnd:
        return RegionMarker::PreedgeEnd;
    case BoundaryDrag::PostedgeBegin:
        return RegionMarker::PostedgeBegin;
    default:
        return RegionMarker::PostedgeEnd;
    }
}

} // namespace

// Expects ascending energies in the working range. A point at x1 belongs to the span and one at x2
// does not, unless x2 lies beyond the last energy. With energies 10, 20, 30, 40 the band 15 … 30
// gives the indices 1 … 1. The band 21 … 29 falls between two points and gives 2 … 1, an empty
// span, whereas a band wholly outside the range gives nullopt.
std::optional<PointSpan> pointsInBand(const Spectrum &s, double x1, double x2) {
    if (!s.Energy)
        return std::nullopt;
    const Curve &e = *s.Energy;
    const int first = workFirst(s), last = workLast(s);
    // Written as a negated test so that a NaN in a limit also counts as no overlap.
    if (!(x1 <= e[static_cast<size_t>(last)] && x2 >= e[static_cast<size_t>(first)]))
        return std::nullopt;
    int i1 = first;
    while (i1 < last && e[static_cast<size_t>(i1)] < x1)
        ++i1;
    int i2 = last;
    if (x2 <= e[static_cast<size_t>(last)]) {
        // Starts one before the range, so that the span comes out empty when no energy lies below
        // x2.
        i2 = first - 1;
        for (int i = first; i <= last && e[static_cast<size_t>(i)] < x2; ++i)
            i2 = i;
    }
    return PointSpan{i1, i2};
}

// Several modes can be on at once; the first one in this order sets the cursor.
int EditingRules::classCursor() const {
    if (m_extraArmed)
        return KnotCursor;
    if (m_referenceMode)
        return ReferenceCursor;
    if (m_deleteMode)
        return DeleteCursor;
    if (m_regionMode != 0)
        return RegionCursor;
    return DefaultCursor;
}

// m_regionMode is 0 when off, 1 (exclude) or 2 (include) when armed, and the same number negated
// while the band is being dragged. An armed extra point is not yet a drag either.
bool EditingRules::dragging() const {
    return m_draggedKnot >= 0 || m_extraDragging || m_boundary != BoundaryDrag::None ||
           m_regionMode < 0;
}

std::optional<Band> EditingRules::regionBand() const {
    if (m_regionMode >= 0)
        return std::nullopt;
    return bandBetween(m_bandAnchor, m_bandCorner);
}

// Returns the first knot in table order within reach, even if a later one is nearer, and −1 when
// there is none or the knots are not shown.
int EditingRules::knotAt(const PlotGeometry &g, const Spectrum &s, Point16 m, int reach) const {
    if (!knotsShown(s))
        return -1;
    const KnotTable &knots = *s.Params.BaseLineKnots;
    for (int k = 0; k < knotCount(s); ++k)
        if (near(pixel(g, knots[static_cast<size_t>(k)].x, knots[static_cast<size_t>(k)].y), m,
                 reach, reach))
            return k;
    return -1;
}

// Once there is a manual point, its position is written to `where` even when the mouse is out of
// reach; without one `where` is left alone.
bool EditingRules::extraPointAt(const PlotGeometry &g, const Spectrum &s, Point16 m, int reach,
                                Point16 *where) const {
    if (!s.isManualCorrection)
        return false;
    *where = pixel(g, s.ExtraPointX, s.ExtraPointY);
    return near(*where, m, reach, reach);
}

BoundaryDrag EditingRules::boundaryAt(const PlotGeometry &g, const Spectrum &s, Point16 m,
                                      Point16 *marker) const {
    if (!hasCurves(s))
        return BoundaryDrag::None;
    const SpectrumParams &p = s.Params;
    struct Candidate {
        bool shown;
        int index;
        BoundaryDrag drag;
    };
    // The order decides when markers lie close together: the first shown one within reach is
    // taken. The end points of a region that is not shown cannot be grabbed.
    const Candidate candidates[] = {
        {p.vis_preedge, p.PreedgeFirst, BoundaryDrag::PreedgeBegin},
        {p.vis_preedge, p.PreedgeLast, BoundaryDrag::PreedgeEnd},
        {p.Normalize == 1, p.PostedgeFirst, BoundaryDrag::PostedgeBegin},
        {p.Normalize == 1, p.PostedgeLast, BoundaryDrag::PostedgeEnd},
    };
    for (const Candidate &c : candidates) {
        if (!c.shown)
            continue;
        *marker = pointPixel(g, s, c.index);
        if (near(*marker, m, HoverReach, BoundaryReachY))
            return c.drag;
    }
    return BoundaryDrag::None;
}

// The nearest of the working range's mu points within the press reach.
std::optional<int> EditingRules::muPointAt(const PlotGeometry &g, const Spectrum &s,
                                           Point16 m) const {
    if (!hasCurves(s) || !s.Params.vis_mu)
        return std::nullopt;
    std::optional<int> best;
    int bestDistance = 0;
    for (int i = workFirst(s); i <= workLast(s); ++i) {
        const double e = (*s.Energy)[static_cast<size_t>(i)], mu = (*s.Mu)[static_cast<size_t>(i)];
        // Such a point has no pixel position and could not be compared with the mouse.
        if (!std::isfinite(e) || !std::isfinite(mu))
            continue;
        const Point16 q = pixel(g, e, mu);
        if (!near(q, m, PressReach, PressReach))
            continue;
        const int distance = std::abs(q.x - m.x) + std::abs(q.y - m.y);
        // Distance is the sum of the offsets across and down: 2 + 1 wins over 3 + 1. On a tie the
        // lower index stays.
        if (!best || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

EditingEffects EditingRules::hover(const PlotGeometry &g, Point16 m) {
    // Forgotten first, so that every early return below leaves no knot for menu() and the GlueKnot
    // command to act on.
    m_hoveredKnot = -1;
    EditingEffects effects;
    effects.cursor = classCursor();
    const Spectrum *s = m_host.editedSpectrum();
    if (!s || !g.mapped)
        return effects;
    // Delete mode ignores the markers and does not pull the mouse; only the cursor tells whether a
    // press would hit a point.
    if (m_deleteMode) {
        effects.cursor = muPointAt(g, *s, m) ? OverPointCursor : DeleteCursor;
        return effects;
    }
    Point16 q{0, 0};
    m_hoveredKnot = knotAt(g, *s, m, HoverReach);
    if (m_hoveredKnot >= 0) {
        const Knot &knot = (*s->Params.BaseLineKnots)[static_cast<size_t>(m_hoveredKnot)];
        q = pixel(g, knot.x, knot.y);
        effects.cursor = KnotCursor;
    } else if (extraPointAt(g, *s, m, HoverReach, &q)) {
        effects.cursor = KnotCursor;
    } else if (boundaryAt(g, *s, m, &q) != BoundaryDrag::None) {
        // Only across: the marker is a vertical line.
        q.y = m.y;
        effects.cursor = BoundaryCursor;
    } else {
        return effects;
    }
    // The mouse is pulled onto the marker only if it is not there yet; otherwise the move event
    // caused by one jump would ask for the next.
    if (q.x != m.x || q.y != m.y)
        effects.moveMouseTo = q;
    return effects;
}

EditingEffects EditingRules::pressInDeleteMode(const PlotGeometry &g, Spectrum &s, Point16 at) {
    EditingEffects effects;
    effects.claimed = true;
    // The mode lasts for one press, whether it hits or not. It is cleared before classCursor() is
    // asked, or the delete cursor would stay.
    m_deleteMode = false;
    effects.cursor = classCursor();
    const std::optional<int> hit = muPointAt(g, s, at);
    if (!hit)
        return effects;
    // On the new grid the points shown are grid nodes, not data points that could be removed.
    if (s.Params.Transf2NewGrid || !DeletePoint(s, *hit)) {
        effects.beep = true;
        return effects;
    }
    m_host.recalculate();
    return effects;
}

// The order of the tests is the order of precedence: delete mode, an armed region, an armed extra
// point, then the markers under the mouse. Reference mode comes after the boundaries and the extra
// point, so a press on one of those drags it and leaves the mode on. Knots come last.
EditingEffects EditingRules::press(const PlotGeometry &g, Point16 at) {
    EditingEffects effects;
    Spectrum *s = m_host.editedSpectrum();
    if (!s || !g.mapped)
        return effects;
    if (m_deleteMode)
        return pressInDeleteMode(g, *s, at);
    effects.claimed = true;
    if (m_regionMode > 0) {
        // Negating the mode starts the drag and keeps which kind it is: 2 becomes −2, still an
        // inclusion.
        m_regionMode = -m_regionMode;
        m_bandAnchor = heldInBand(g.plot, at.x, g.plot.top + 1);
        m_bandCorner = m_bandAnchor;
        effects.cursor = RegionCursor;
        effects.overlayChanged = true;
        return effects;
    }
    if (m_extraArmed) {
        m_extraDragging = true;
        effects.cursor = KnotCursor;
        return effects;
    }
    Point16 q{0, 0};
    m_boundary = boundaryAt(g, *s, at, &q);
    if (m_boundary != BoundaryDrag::None) {
        effects.cursor = BoundaryCursor;
        return effects;
    }
    if (!s->Params.vis_preedge_subtr && extraPointAt(g, *s, at, PressReach, &q)) {
        // An existing point is picked up as if it had been armed by the command, so the release
        // has the same two flags to clear.
        m_extraArmed = m_extraDragging = true;
        effects.cursor = KnotCursor;
        return effects;
    }
    if (m_referenceMode) {
        m_referenceMode = false;
        m_host.setReferencePoint(data(g, at).x);
        // The shown energies follow the new calibration only through the processing.
        m_host.recalculate();
        effects.cursor = classCursor();
        return effects;
    }
    // Stays −1 when no knot is hit, which dragging() reads as no drag.
    m_draggedKnot = knotAt(g, *s, at, PressReach);
    if (m_draggedKnot >= 0) {
        effects.cursor = KnotCursor;
        return effects;
    }
    // Nothing was hit and no mode was armed, so the press is left for the caller to use.
    effects.claimed = false;
    return effects;
}

// The knot stays one pixel short of its neighbours, so that the knots keep their order.
void EditingRules::dragKnot(const PlotGeometry &g, Spectrum &s, Point16 &at) {
    SpectrumParams &p = s.Params;
    KnotTable &knots = *p.BaseLineKnots;
    const int k = m_draggedKnot, n = knotCount(s);
    if (k > 0) {
        // Only x is compared, so the y passed here does not matter. With neighbours at pixels 100
        // and 104, a mouse at 110 puts the knot at 103.
        const Point16 left = pixel(g, knots[static_cast<size_t>(k - 1)].x, 0);
        if (at.x <= left.x)
            at.x = static_cast<int16_t>(left.x + 1);
    }
    if (k < n - 1) {
        const Point16 right = pixel(g, knots[static_cast<size_t>(k + 1)].x, 0);
        if (at.x >= right.x)
            at.x = static_cast<int16_t>(right.x - 1);
    }
    // Taken from the held position, not from the mouse. `at` is a reference, so the caller sees
    // the correction.
    const DataPoint d = data(g, at);
    knots[static_cast<size_t>(k)] = {d.x, d.y};
    // During the drag only the base line is redrawn from the knots; the full processing waits for
    // the release. If the function, a curve or a second knot is missing, the knot still moves and
    // the curve stays as it is.
    const auto interpolate = Lib().InterpolateSpline;
    if (!interpolate || !s.Energy || !s.BaseLineCurve || n < 2)
        return;
    int16_t first = static_cast<int16_t>(workFirst(s)), last = static_cast<int16_t>(workLast(s));
    // The library reads the knots as plain doubles, so the layout of Knot is part of this call and
    // must not change on its own.
    interpolate(s.Energy->data(), s.BaseLineCurve->data(), &first, &last,
                reinterpret_cast<const double *>(knots.data()), static_cast<int16_t>(n - 1), -1);
}

void EditingRules::placeExtraPoint(const PlotGeometry &g, Spectrum &s, Point16 at) {
    const DataPoint d = data(g, at);
    // Switches the manual correction on as well, so dragging a newly armed point creates it.
    s.isManualCorrection = true;
    s.ExtraPointX = d.x;
    s.ExtraPointY = d.y;
}

EditingEffects EditingRules::move(const PlotGeometry &g, Point16 at) {
    EditingEffects effects;
    Spectrum *s = m_host.editedSpectrum();
    if (!dragging() || !s || !g.mapped)
        return effects;
    effects.claimed = true;
    // The knots are checked again because dragKnot() dereferences their table, and the spectrum is
    // asked for anew at each event.
    if (m_draggedKnot >= 0 && knotsShown(*s)) {
        const Point16 wanted = at;
        dragKnot(g, *s, at);
        // dragKnot() corrects only x, so this test is enough to know that the mouse has to be put
        // back beside the neighbour.
        if (at.x != wanted.x)
            effects.moveMouseTo = at;
        effects.repaint = true;
    } else if (m_extraDragging) {
        placeExtraPoint(g, *s, at);
        m_host.extraPointMoved();
        effects.repaint = true;
    } else if (m_boundary != BoundaryDrag::None) {
        m_host.regionBoundaryMoved(markerOf(m_boundary), static_cast<float>(data(g, at).x));
        effects.repaint = true;
    } else if (m_regionMode < 0) {
        // The anchor was set at the top of the plot and this corner at its bottom, so only x
        // follows the mouse.
        m_bandCorner = heldInBand(g.plot, at.x, g.plot.bottom);
        effects.overlayChanged = true;
    }
    return effects;
}

// To be called after the drag fields are cleared: classCursor() would otherwise still answer for
// the drag, as with m_extraArmed.
EditingEffects EditingRules::endedDrag() {
    EditingEffects effects;
    effects.claimed = true;
    effects.cursor = classCursor();
    return effects;
}

void EditingRules::endRegionBand(const PlotGeometry &g, Spectrum &s, EditingEffects &effects) {
    // Read before the mode is cleared below: −2 includes, −1 excludes.
    const bool include = m_regionMode == -2;
    const Band band = bandBetween(m_bandAnchor, m_bandCorner);
    m_regionMode = 0;
    effects.cursor = classCursor();
    effects.overlayChanged = true;
    // A press and release without sideways movement changes no flags and needs no recalculation.
    if (band.width() == 0) {
        effects.repaint = true;
        return;
    }
    const double x1 = data(g, {static_cast<int16_t>(band.left), static_cast<int16_t>(band.top)}).x;
    // The right edge is exclusive, so the last pixel inside the band is right − 1.
    const double x2 =
        data(g, {static_cast<int16_t>(band.right - 1), static_cast<int16_t>(band.bottom - 1)}).x;
    const std::optional<PointSpan> span = pointsInBand(s, x1, x2);
    if (!span) {
        effects.repaint = true;
        return;
    }
    if (!span->empty()) {
        // Without a table no point is excluded yet, so it is created with every flag 1 before the
        // span is written.
        if (!s.Params.PointFlags)
            s.Params.PointFlags.emplace().fill(1);
        // The span includes its last index, hence the + 1: a span of 3 … 5 sets the flags 3, 4 and
        // 5.
        std::fill(s.Params.PointFlags->begin() + span->first,
                  s.Params.PointFlags->begin() + span->last + 1, include ? 1 : 0);
    }
    m_host.recalculate();
}

// The drag ends even when the spectrum is gone or the plot is no longer mapped; only the edit is
// then left out. Otherwise the next move would carry on a drag whose button is up.
EditingEffects EditingRules::release(const PlotGeometry &g, Point16 at) {
    Spectrum *s = m_host.editedSpectrum();
    if (!dragging())
        return {};
    if (m_draggedKnot >= 0) {
        // Cleared before recalculate(), so the processing runs with the drag already over.
        m_draggedKnot = -1;
        EditingEffects effects = endedDrag();
        if (s)
            m_host.recalculate();
        return effects;
    }
    if (m_extraDragging) {
        m_extraArmed = m_extraDragging = false;
        EditingEffects effects = endedDrag();
        if (s && g.mapped) {
            // The point is placed once more at the release position, which may differ from that of
            // the last move.
            placeExtraPoint(g, *s, at);
            m_host.extraPointChanged();
            m_host.recalculate();
        }
        return effects;
    }
    if (m_boundary != BoundaryDrag::None) {
        // The host was told of the boundary at each move, so nothing is left to write here.
        m_boundary = BoundaryDrag::None;
        return endedDrag();
    }
    EditingEffects effects;
    effects.claimed = true;
    if (s && g.mapped) {
        endRegionBand(g, *s, effects);
    } else {
        m_regionMode = 0;
        effects.cursor = classCursor();
        effects.repaint = true;
    }
    return effects;
}

EditingEffects EditingRules::command(int id) {
    EditingEffects effects;
    Spectrum *s = m_host.editedSpectrum();
    if (!s)
        return effects;
    SpectrumParams &p = s->Params;
    switch (id) {
    case PlaceExtraPoint:
        if (!p.vis_preedge)
            return effects;
        // The command is a switch: with a point set it removes it, without one it arms the
        // placing, and the point comes into being only with the drag.
        if (s->isManualCorrection) {
            s->isManualCorrection = false;
            m_host.extraPointChanged();
            // The background is fitted without the point, as the check mark now says.
            m_host.recalculate();
        } else if (!m_extraArmed) {
            m_extraArmed = true;
            effects.moveMouseToCentre = true;
            effects.cursor = classCursor();
        }
        return effects;
    case GlueKnot: {
        // Works on the knot hover() last found. The index is checked again, as the number of knots
        // may have changed since.
        if (m_hoveredKnot < 0 || m_hoveredKnot >= knotCount(*s) || !p.BaseLineKnotFlags)
            return effects;
        uint8_t &glued = (*p.BaseLineKnotFlags)[static_cast<size_t>(m_hoveredKnot)];
        // Freeing a knot leaves it where it is, so a repaint is enough; gluing it calls for the
        // processing.
        if (glued) {
            glued = 0;
            effects.repaint = true;
        } else {
            glued = 1;
            m_host.recalculate();
        }
        return effects;
    }
    case SetReferenceEnergy:
        if (p.WhereEnergy == 3) {
            m_referenceMode = true;
            effects.cursor = classCursor();
        }
        return effects;
    case ExcludeRegion:
    case IncludeRegion:
        // An armed or dragged region is not replaced by a second command, so the kind cannot
        // change in the middle of a band.
        if (m_regionMode == 0) {
            m_regionMode = id == ExcludeRegion ? 1 : 2;
            effects.cursor = classCursor();
            effects.repaint = true;
        }
        return effects;
    case DeletePointMode:
        if (!m_deleteMode) {
            m_deleteMode = true;
            effects.cursor = classCursor();
        }
        return effects;
    default:
        return effects;
    }
}

EditingMenu EditingRules::menu(const PlotGeometry &g, Point16 at) {
    EditingMenu menu;
    // Brings m_hoveredKnot up to date for the menu's position. During a drag it is skipped, and so
    // the knot found before stays.
    if (!dragging())
        hover(g, at);
    const Spectrum *s = m_host.editedSpectrum();
    if (!s)
        return menu;
    const SpectrumParams &p = s->Params;
    // A knot under the mouse gets a menu of its own, without the general entries. The text counts
    // from 1, so index 0 reads "#1".
    if (m_hoveredKnot >= 0) {
        const bool glued = (*p.BaseLineKnotFlags)[static_cast<size_t>(m_hoveredKnot)] != 0;
        menu.alone = true;
        menu.items.push_back({GlueKnot,
                              "Glue knot #" + std::to_string(m_hoveredKnot + 1) + " to mu-curve",
                              true, true, glued});
        return menu;
    }
    if (p.BaseLine == 2) {
        menu.items.push_back({ExcludeRegion, "Exclude a region from the base-line spline"});
        menu.items.push_back({IncludeRegion, "Include a region into the base-line spline"});
    }
    // The last value is the condition command() tests for this entry, so the two must be changed
    // together.
    menu.items.push_back({SetReferenceEnergy, "Set reference energy", p.WhereEnergy == 3});
    menu.items.push_back({DeletePointMode, "&Delete a point"});
    return menu;
}

} // namespace orven::graph
