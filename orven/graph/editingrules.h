// The rules of editing the current spectrum with the mouse in the graph: which knot, boundary or
// point the mouse is over, what a press starts, how a drag is limited, what each gesture writes
// and which message goes to the main window. No window and no painting: every call returns the
// effects that the window carries out (cursor, mouse position, repaint, beep).
#pragma once

#include "plotmapping.h"
#include "zoomband.h"

#include "processing/background.h"
#include "spectra/spectrum.h"

#include <optional>
#include <string>
#include <vector>

namespace orven::graph {

/// The editing commands of the pop-up menu; 1008 also comes from the main window.
enum EditingCommand : int {
    PlaceExtraPoint = 1008,
    GlueKnot = 1016,
    SetReferenceEnergy = 1021,
    ExcludeRegion = 1026,
    IncludeRegion = 1027,
    DeletePointMode = 1028,
};

/// The group cursors of the graph window.
enum GroupCursor : int {
    DefaultCursor = 313,
    ZoomCursor = 312,
    KnotCursor = 310,
    BoundaryCursor = 315,
    ReferenceCursor = 319,
    DeleteCursor = 314,
    OverPointCursor = 317,
    RegionCursor = 320,
};

/// The main window as the editing sees it. Every call returns after the main window did what
/// it is asked.
class EditingHost {
public:
    virtual ~EditingHost() = default;
    /// The spectrum being edited (the current one); null while there is none.
    virtual Spectrum *editedSpectrum() = 0;
    /// Recalculate the current spectrum and redraw.
    virtual void recalculate() = 0;
    /// The extra point moved: `Preedge` is fitted again.
    virtual void extraPointMoved() = 0;
    /// The extra point was set or removed: the main window's controls follow.
    virtual void extraPointChanged() = 0;
    /// A boundary of the pre-edge or post-edge region moved to `energy`: the region follows.
    virtual void regionBoundaryMoved(RegionMarker boundary, float energy) = 0;
    /// The user-defined reference point is at energy `x` of the shown scale.
    virtual void setReferencePoint(double x) = 0;
};

/// The plot as it was last drawn.
struct PlotGeometry {
    Rect16 plot{0, 0, 0, 0};
    PlotLimits limits;
    bool mapped = false; ///< axes were drawn, so data and pixels convert
};

/// What the window does after an event.
struct EditingEffects {
    bool claimed = false;               ///< the event was the editing's (no zoom band)
    int cursor = 0;                     ///< the cursor to show; 0 leaves it
    std::optional<Point16> moveMouseTo; ///< the mouse pointer jumps there
    bool moveMouseToCentre = false;     ///< … or to the centre of the plot window
    bool repaint = false;               ///< the plot is drawn again
    bool overlayChanged = false;        ///< the band over the plot changed
    bool beep = false;
};

struct EditingMenuItem {
    int command = 0;
    std::string text;
    bool enabled = true;
    bool checkable = false, checked = false;
    bool operator==(const EditingMenuItem &) const = default;
};

struct EditingMenu {
    /// The hovered knot's menu has its one item and nothing else.
    bool alone = false;
    std::vector<EditingMenuItem> items;
};

enum class BoundaryDrag { None, PreedgeBegin, PreedgeEnd, PostedgeBegin, PostedgeEnd };

/// Hit distances: a press must be this close (strictly less) in x and y.
constexpr int HoverReach = 4, BoundaryReachY = 15, PressReach = 2;

class EditingRules {
public:
    explicit EditingRules(EditingHost &host) : m_host(host) {}

    /// The mouse at `m` with no drag: hover snapping, the hovered knot and the cursor.
    EditingEffects hover(const PlotGeometry &g, Point16 m);
    /// A left-button press; not claimed when it should start the zoom band.
    EditingEffects press(const PlotGeometry &g, Point16 at);
    /// The mouse moved during a drag.
    EditingEffects move(const PlotGeometry &g, Point16 at);
    /// The drag ends at `at` (the left button released, or a right click during the drag).
    EditingEffects release(const PlotGeometry &g, Point16 at);
    /// A command of the menu or the main window.
    EditingEffects command(int id);
    /// The editing items of the pop-up menu opened at `at` (the hovered knot is found there).
    EditingMenu menu(const PlotGeometry &g, Point16 at);

    bool dragging() const;
    /// A region of the base-line spline is armed or its band dragged (mu is drawn as dots).
    bool choosingSplineRegion() const { return m_regionMode != 0; }
    /// The band of a spline region while it is dragged.
    std::optional<Band> regionBand() const;
    /// The cursor the window shows where nothing is under the mouse.
    int classCursor() const;

    int hoveredKnot() const { return m_hoveredKnot; }
    int draggedKnot() const { return m_draggedKnot; }
    bool deleteMode() const { return m_deleteMode; }
    bool referenceMode() const { return m_referenceMode; }
    bool extraPointArmed() const { return m_extraArmed; }
    BoundaryDrag boundaryDrag() const { return m_boundary; }
    int regionMode() const { return m_regionMode; }

private:
    int knotAt(const PlotGeometry &g, const Spectrum &s, Point16 m, int reach) const;
    std::optional<int> muPointAt(const PlotGeometry &g, const Spectrum &s, Point16 m) const;
    BoundaryDrag boundaryAt(const PlotGeometry &g, const Spectrum &s, Point16 m,
                            Point16 *marker) const;
    bool extraPointAt(const PlotGeometry &g, const Spectrum &s, Point16 m, int reach,
                      Point16 *where) const;
    EditingEffects pressInDeleteMode(const PlotGeometry &g, Spectrum &s, Point16 at);
    void dragKnot(const PlotGeometry &g, Spectrum &s, Point16 &at);
    void placeExtraPoint(const PlotGeometry &g, Spectrum &s, Point16 at);
    void endRegionBand(const PlotGeometry &g, Spectrum &s, EditingEffects &effects);
    EditingEffects endedDrag();

    EditingHost &m_host;
    int m_hoveredKnot = -1;
    int m_draggedKnot = -1;
    bool m_extraArmed = false, m_extraDragging = false;
    BoundaryDrag m_boundary = BoundaryDrag::None;
    int m_regionMode = 0; ///< 1 exclude, 2 include armed; −1, −2 while the band is dragged
    Point16 m_bandAnchor{0, 0}, m_bandCorner{0, 0};
    bool m_referenceMode = false;
    bool m_deleteMode = false;
};

/// The points first … last of the working range of `s` whose energies lie in the band from
/// `x1` to `x2`: from the first point at or above x1 to the last point below x2 (to the end of
/// the range when x2 lies beyond it), possibly none; nullopt when the band misses the range.
struct PointSpan {
    int first = 0, last = -1;
    bool empty() const { return last < first; }
};
std::optional<PointSpan> pointsInBand(const Spectrum &s, double x1, double x2);

} // namespace orven::graph
