// The rules of the mouse editing without a window: snapping and cursors, the knot drag with its
// limits and live spline, glue and free, the extra point, the boundary drags, the spline-region
// band, the reference energy and the deletion of a point, with what each tells the main window.
#include "editingrules.h"
#include "plotfixtures.h"

#include "shell/libraries.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orven;
using namespace orven::graph;
using graph_test::makeSpectrum;

namespace {

// The statics make the libraries load once, on the first call, and stay loaded for the rest of the
// run. Later calls return the first result, so one failure fails every test of the fixture.
bool bindModules() {
    static Libraries libs;
    static bool bound = libs.bind(ORVEN_BIN_DIR, {"axisdraw", "splines"});
    return bound;
}

// The main window as a list of what it was told.
class RecordingHost : public EditingHost {
public:
    // A null pointer stands for no spectrum being open; the last test uses this.
    Spectrum *editedSpectrum() override { return spectrum; }
    // All notifications go into one list, so a test can check their order as well as their number.
    void recalculate() override { calls.push_back("recalculate"); }
    void extraPointMoved() override { calls.push_back("0"); }
    void extraPointChanged() override { calls.push_back("2"); }
    void regionBoundaryMoved(RegionMarker boundary, float energy) override {
        // The marker's numeric value is recorded as text: 10 and 11 for the two ends of the
        // pre-edge range, 20 and 21 for those of the post-edge range.
        calls.push_back(std::to_string(static_cast<int>(boundary)));
        energies.push_back(energy);
    }
    void setReferencePoint(double x) override {
        calls.push_back("reference");
        referenceX = x;
    }

    // Points to a spectrum owned by the test, which must outlive the calls that use it.
    Spectrum *spectrum = nullptr;
    std::vector<std::string> calls;
    std::vector<float> energies;
    double referenceX = 0;
};

using Calls = std::vector<std::string>;

class EditingRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion in SetUp keeps the test body from running without its libraries.
        ASSERT_TRUE(bindModules());
        host.spectrum = s.get();
        // The plot is 400 by 300 pixels for 0 to 100 across and 0 to 10 up the left axis. One unit
        // of energy is therefore 4 pixels and one unit of mu 30 pixels, which the offsets and
        // tolerances below rely on.
        geometry.plot = {40, 10, 440, 310};
        geometry.limits = {0, 100, 0, 10, 0, 1};
        geometry.mapped = true;
    }
    Point16 pixel(double x, double y) const {
        return pixelOfData(geometry.plot, geometry.limits, x, y, AxisSide::Left);
    }
    // The sums are ints after promotion, so they need the casts back to 16 bits inside the braces.
    static Point16 shifted(Point16 p, int dx, int dy) {
        return {static_cast<int16_t>(p.x + dx), static_cast<int16_t>(p.y + dy)};
    }
    /// Five knots at 0, 25, … 100 on y = 2, free; the base line by knots.
    void useKnots() {
        // Neighbouring knots end up 25 * 4 = 100 pixels apart, far beyond the snapping distance.
        // The base-line curve starts as zeros, so values found in it later must come from the live
        // spline.
        SpectrumParams &p = s->Params;
        p.BaseLine = 1;
        p.BaseLineNKnots = 5;
        KnotTable &knots = p.BaseLineKnots.emplace();
        for (int k = 0; k < 5; ++k)
            knots[static_cast<size_t>(k)] = {25.0 * k, 2.0};
        p.BaseLineKnotFlags.emplace().fill(0);
        s->BaseLineCurve.emplace(ZeroCurve());
    }
    // Reads the knot table on each call, so after a drag it gives the knot's new place.
    Point16 knotPixel(int k) const {
        const Knot &knot = (*s->Params.BaseLineKnots)[static_cast<size_t>(k)];
        return pixel(knot.x, knot.y);
    }
    std::vector<int> menuCommands(Point16 at) {
        std::vector<int> ids;
        for (const EditingMenuItem &item : rules.menu(geometry, at).items)
            ids.push_back(item.command);
        return ids;
    }

    // The points lie at energies 0 to 100, one per unit, with mu rising from 1 to 6; point 30 has
    // mu = 2.5.
    std::unique_ptr<Spectrum> s = makeSpectrum(101, [](double e) { return 1 + e / 20; });
    RecordingHost host;
    // Keeps to the host given here, so it has to be declared after `host`.
    EditingRules rules{host};
    PlotGeometry geometry;
};

TEST_F(EditingRulesTest, ThreePixelsBesideAKnotTheMouseJumpsOntoItAndAPressDragsIt) {
    useKnots();
    const Point16 knot = knotPixel(2);
    // Three pixels is the farthest distance tried that still snaps; the jump goes to the knot's
    // exact pixel.
    const EditingEffects hover = rules.hover(geometry, shifted(knot, -3, 0));
    EXPECT_EQ(rules.hoveredKnot(), 2);
    EXPECT_EQ(hover.cursor, KnotCursor);
    ASSERT_TRUE(hover.moveMouseTo);
    EXPECT_EQ(hover.moveMouseTo->x, knot.x);
    EXPECT_EQ(hover.moveMouseTo->y, knot.y);

    const EditingEffects away = rules.hover(geometry, shifted(knot, -4, 0));
    EXPECT_EQ(rules.hoveredKnot(), -1) << "4 pixels is too far";
    EXPECT_EQ(away.cursor, DefaultCursor);
    EXPECT_FALSE(away.moveMouseTo);

    EXPECT_TRUE(rules.press(geometry, knot).claimed);
    EXPECT_EQ(rules.draggedKnot(), 2);
}

TEST_F(EditingRulesTest, AKnotDraggedPastItsNeighbourStopsOnePixelShortAndReleaseRecalculates) {
    useKnots();
    ASSERT_TRUE(rules.press(geometry, knotPixel(2)).claimed);
    const Point16 right = knotPixel(3);
    // The target is 30 pixels beyond the next knot and 40 pixels up. Across, the knot stops one
    // pixel before its neighbour, which keeps the knots in ascending order; upwards it moves
    // freely by 40 / 30, to about y = 3.3.
    const EditingEffects past = rules.move(geometry, shifted(right, 30, -40));
    ASSERT_TRUE(past.moveMouseTo) << "the mouse is held back";
    EXPECT_EQ(past.moveMouseTo->x, right.x - 1);
    EXPECT_TRUE(past.repaint);
    EXPECT_EQ(knotPixel(2).x, right.x - 1);
    EXPECT_EQ(knotPixel(2).y, right.y - 40) << "y follows the mouse";
    // the live base line goes through the moved knot
    const Knot moved = (*s->Params.BaseLineKnots)[2];
    EXPECT_GT(moved.y, 2.5);
    // The element lies just left of the moved knot, where the spline is already close to the
    // knot's height. The curve's first element stays at 2 because the first knot has not moved.
    EXPECT_GT((*s->BaseLineCurve)[static_cast<size_t>(std::floor(moved.x)) - 2], 2.5);
    EXPECT_NEAR((*s->BaseLineCurve)[0], 2.0, 1e-9);

    const Point16 left = knotPixel(1);
    // The same limit holds on the other side: the knot stops one pixel after its left neighbour.
    rules.move(geometry, shifted(left, -50, 0));
    EXPECT_EQ(knotPixel(2).x, left.x + 1);
    EXPECT_TRUE(host.calls.empty()) << "nothing is sent while dragging";

    // The recalculation waits for the release, so the whole drag costs one, however many moves it
    // had.
    const EditingEffects released = rules.release(geometry, shifted(left, -50, 0));
    EXPECT_EQ(host.calls, Calls{"recalculate"});
    EXPECT_EQ(released.cursor, DefaultCursor);
    EXPECT_FALSE(rules.dragging());
}

TEST_F(EditingRulesTest, TheHoveredKnotsMenuHasOnlyItsGlueItemAndTheItemTogglesTheGlue) {
    useKnots();
    (*s->Params.BaseLineKnotFlags)[1] = 1;
    // Opening the menu over a knot also settles which knot the command below means, as the command
    // itself carries no index. The caption counts from one, so index 1 reads "#2".
    const EditingMenu menu = rules.menu(geometry, knotPixel(1));
    EXPECT_TRUE(menu.alone);
    EXPECT_EQ(menu.items, (std::vector<EditingMenuItem>{
                              {GlueKnot, "Glue knot #2 to mu-curve", true, true, true}}));
    const EditingEffects freed = rules.command(GlueKnot);
    EXPECT_EQ((*s->Params.BaseLineKnotFlags)[1], 0);
    EXPECT_TRUE(freed.repaint);
    EXPECT_TRUE(host.calls.empty()) << "a freed knot only repaints";
    // The second command works without opening the menu again: the rules still hold the same knot.
    rules.command(GlueKnot);
    EXPECT_EQ((*s->Params.BaseLineKnotFlags)[1], 1);
    EXPECT_EQ(host.calls, Calls{"recalculate"}) << "a glued knot goes onto mu";
}

TEST_F(EditingRulesTest, TheMenuOffersTheRegionItemsWithASplineAndGraysTheReferenceEnergy) {
    const Point16 somewhere = pixel(50, 8);
    struct Case {
        int16_t baseLine, whereEnergy;
        std::vector<int> commands;
        bool referenceEnabled;
    } cases[] = {
        {-2, -2, {SetReferenceEnergy, DeletePointMode}, false},
        {2, 1, {ExcludeRegion, IncludeRegion, SetReferenceEnergy, DeletePointMode}, false},
        {1, 3, {SetReferenceEnergy, DeletePointMode}, true},
        {-1, -3, {SetReferenceEnergy, DeletePointMode}, false},
    };
    // Of these base-line methods only 2 brings the two region items. The reference item is present
    // in every case but enabled only for energy method 3; its negative, -3, is not enough.
    for (const Case &c : cases) {
        s->Params.BaseLine = c.baseLine;
        s->Params.WhereEnergy = c.whereEnergy;
        EXPECT_EQ(menuCommands(somewhere), c.commands) << c.baseLine << " " << c.whereEnergy;
        for (const EditingMenuItem &item : rules.menu(geometry, somewhere).items)
            if (item.command == SetReferenceEnergy) {
                EXPECT_EQ(item.enabled, c.referenceEnabled) << c.whereEnergy;
            }
        EXPECT_FALSE(rules.menu(geometry, somewhere).alone);
    }
    // A grayed item is not the only guard: the command checks the method itself and leaves the
    // mode off.
    s->Params.WhereEnergy = 2;
    rules.command(SetReferenceEnergy);
    EXPECT_FALSE(rules.referenceMode()) << "the command needs method 3";
}

TEST_F(EditingRulesTest, AClickInReferenceModeSetsTheReferencePointAtTheClickedEnergy) {
    s->Params.WhereEnergy = 3;
    EXPECT_EQ(rules.command(SetReferenceEnergy).cursor, ReferenceCursor);
    EXPECT_EQ(rules.classCursor(), ReferenceCursor);
    const Point16 at = pixel(40, 5);
    // One press completes the gesture: it sets the reference, ends the mode and puts the cursor
    // back, with no release needed.
    const EditingEffects effects = rules.press(geometry, at);
    EXPECT_TRUE(effects.claimed);
    EXPECT_EQ(effects.cursor, DefaultCursor);
    EXPECT_FALSE(rules.referenceMode());
    // The reference is set before the recalculation, so that the recalculation can use the new
    // value.
    EXPECT_EQ(host.calls, (Calls{"reference", "recalculate"}));
    // One pixel is a quarter of an energy unit, so the tolerance allows for rounding to whole
    // pixels.
    EXPECT_NEAR(host.referenceX, 40, 0.5);
}

TEST_F(EditingRulesTest, DeleteModeRemovesTheMuPointUnderThePressAndOtherwiseJustEnds) {
    s->I0.emplace(ZeroCurve());
    (*s->I0)[31] = 31;
    (*s->I0)[30] = 30;
    EXPECT_EQ(rules.command(DeletePointMode).cursor, DeleteCursor);
    // Point 30 has mu = 2.5. The miss tried below is 30 pixels higher, a full unit of mu away from
    // it.
    const Point16 point = pixel(30, (*s->Mu)[30]);
    EXPECT_EQ(rules.hover(geometry, point).cursor, OverPointCursor);
    EXPECT_EQ(rules.hover(geometry, shifted(point, 0, -30)).cursor, DeleteCursor);

    // A press beside the points is still claimed, so it starts no zoom band, but it uses up the
    // mode. That is why the command is given again before the second try.
    EditingEffects missed = rules.press(geometry, shifted(point, 0, -30));
    EXPECT_TRUE(missed.claimed);
    EXPECT_FALSE(rules.deleteMode());
    EXPECT_EQ(s->LastIndex, 100);
    EXPECT_TRUE(host.calls.empty());

    rules.command(DeletePointMode);
    // One pixel off in both directions still counts as being on the point.
    const EditingEffects hit = rules.press(geometry, shifted(point, 1, 1));
    EXPECT_EQ(hit.cursor, DefaultCursor);
    EXPECT_EQ(s->LastIndex, 99);
    EXPECT_EQ((*s->I0)[30], 31) << "the current of the next point moved down with it";
    EXPECT_EQ(host.calls, Calls{"recalculate"});
}

TEST_F(EditingRulesTest, DeleteModeBeepsOnTheNewGridAndAtSixPoints) {
    const Point16 point = pixel(30, (*s->Mu)[30]);
    // On the new grid a press exactly on a point is refused with a beep, and the spectrum keeps
    // all its points.
    s->Params.Transf2NewGrid = true;
    rules.command(DeletePointMode);
    EXPECT_TRUE(rules.press(geometry, point).beep);
    EXPECT_EQ(s->LastIndex, 100);

    auto six = makeSpectrum(6, [](double e) { return e; });
    host.spectrum = six.get();
    // The limits are fitted to the six points, whose mu equals their energy, so pixel (2, 2) lies
    // exactly on point 2 and the beep can only come from the point count.
    geometry.limits = {0, 5, 0, 5, 0, 1};
    rules.command(DeletePointMode);
    EXPECT_TRUE(rules.press(geometry, pixel(2, 2)).beep);
    EXPECT_EQ(six->LastIndex, 5);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(EditingRulesTest, AnExcludeBandClearsTheFlagsOverItAndAnIncludeBandSetsThem) {
    s->Params.BaseLine = 2;
    EXPECT_EQ(rules.command(ExcludeRegion).cursor, RegionCursor);
    EXPECT_TRUE(rules.choosingSplineRegion());
    // Four pixels a point: the band's last pixel column still lies above point 40.
    EXPECT_TRUE(rules.press(geometry, pixel(20.5, 3)).claimed);
    EXPECT_TRUE(rules.dragging());
    EXPECT_TRUE(rules.move(geometry, pixel(40.5, 9)).overlayChanged);
    const std::optional<Band> band = rules.regionBand();
    ASSERT_TRUE(band);
    // The press and the move were at different heights, yet the band takes just its horizontal
    // extent from the mouse.
    EXPECT_EQ(band->top, geometry.plot.top + 1) << "the band runs the plot's height";
    EXPECT_EQ(band->bottom, geometry.plot.bottom);
    rules.release(geometry, pixel(40.5, 9));
    EXPECT_EQ(host.calls, Calls{"recalculate"});
    EXPECT_FALSE(rules.choosingSplineRegion());
    const PointFlagArray &flags = *s->Params.PointFlags;
    // The band from 20.5 to 40.5 takes in points 21 to 40; all the others must read as included.
    for (int i = 0; i <= 100; ++i)
        EXPECT_EQ(flags[static_cast<size_t>(i)], i >= 21 && i <= 40 ? 0 : 1) << i;

    // The smaller band from 30.5 to 35.5 sets the flags of points 31 to 35 again. The rest of the
    // excluded region, 21 to 30 and 36 to 40, must stay cleared.
    rules.command(IncludeRegion);
    rules.press(geometry, pixel(30.5, 3));
    rules.move(geometry, pixel(35.5, 3));
    rules.release(geometry, pixel(35.5, 3));
    for (int i = 21; i <= 40; ++i)
        EXPECT_EQ(flags[static_cast<size_t>(i)], i >= 31 && i <= 35 ? 1 : 0) << i;
}

TEST_F(EditingRulesTest, ABandFromThePlotsLeftEdgeFlagsFromTheFirstPointAndANarrowOneNothing) {
    s->Params.BaseLine = 2;
    rules.command(ExcludeRegion);
    // The press is 10 pixels left of the plot, yet it starts a band, which then counts from the
    // first point.
    rules.press(geometry, {static_cast<int16_t>(geometry.plot.left - 10), 100});
    rules.move(geometry, pixel(10.2, 3));
    rules.release(geometry, pixel(10.2, 3));
    ASSERT_TRUE(s->Params.PointFlags);
    EXPECT_EQ((*s->Params.PointFlags)[0], 0) << "from WorkFirst";
    EXPECT_EQ((*s->Params.PointFlags)[10], 0);
    EXPECT_EQ((*s->Params.PointFlags)[11], 1);

    host.calls.clear();
    rules.command(ExcludeRegion);
    rules.press(geometry, pixel(60, 3));
    // Released where it was pressed, the band has no width. It still ends the mode and asks for a
    // repaint to clear up, but the flags are left alone and no recalculation is sent.
    const EditingEffects narrow = rules.release(geometry, pixel(60, 3));
    EXPECT_TRUE(narrow.repaint);
    EXPECT_TRUE(host.calls.empty()) << "a band without width changes nothing";
    EXPECT_EQ(rules.regionMode(), 0);
}

TEST_F(EditingRulesTest, PointsInABand) {
    // The span starts at the first point at or above x1 and ends at the last point strictly below
    // x2, so 10 to 20 gives 10 to 19. A band between two points, 10.2 to 10.8, gives 11 to 10, an
    // empty span with first above last. A band wholly outside the spectrum gives no span at all.
    struct Case {
        double x1, x2;
        std::optional<std::pair<int, int>> span;
    } cases[] = {
        {10, 20, std::pair{10, 19}},     {9.5, 20.5, std::pair{10, 20}},  {-5, 3, std::pair{0, 2}},
        {95.5, 200, std::pair{96, 100}}, {10.2, 10.8, std::pair{11, 10}}, {101, 120, std::nullopt},
        {-20, -1, std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<PointSpan> span = pointsInBand(*s, c.x1, c.x2);
        // Must hold before the expected span is dereferenced, as both optionals are then known to
        // be filled or empty together.
        ASSERT_EQ(span.has_value(), c.span.has_value()) << c.x1;
        if (span) {
            EXPECT_EQ(std::pair(span->first, span->last), *c.span) << c.x1 << " " << c.x2;
        }
    }
}

TEST_F(EditingRulesTest, BoundaryDragsSendTheEnergyOnEveryMoveAndNothingOnRelease) {
    // The pre-edge range has to be visible and the normalisation on, so that all four boundaries
    // have markers to grab.
    SpectrumParams &p = s->Params;
    p.vis_preedge = true;
    p.PreedgeFirst = 10;
    p.PreedgeLast = 30;
    p.Normalize = 1;
    p.PostedgeFirst = 60;
    p.PostedgeLast = 90;
    struct Case {
        int index;
        std::string code;
    } cases[] = {{10, "10"}, {30, "11"}, {60, "20"}, {90, "21"}};
    for (const Case &c : cases) {
        host.calls.clear();
        host.energies.clear();
        const Point16 marker = pixel(c.index, (*s->Mu)[static_cast<size_t>(c.index)]);
        // The mouse is 3 pixels beside and 12 below the marker. It snaps across but keeps its
        // height, because a boundary has an energy and no height of its own.
        const EditingEffects hover = rules.hover(geometry, shifted(marker, 3, 12));
        EXPECT_EQ(hover.cursor, BoundaryCursor) << c.code;
        ASSERT_TRUE(hover.moveMouseTo);
        EXPECT_EQ(hover.moveMouseTo->x, marker.x) << "across only";
        EXPECT_EQ(hover.moveMouseTo->y, marker.y + 12);

        EXPECT_TRUE(rules.press(geometry, shifted(marker, 0, -14)).claimed);
        // Each move reports at once, unlike a knot drag, which waits for the release. The host
        // here just records the energies, so the spectrum's boundaries stay put for the next case.
        rules.move(geometry, pixel(c.index + 2, 0));
        rules.move(geometry, pixel(c.index + 4, 9));
        EXPECT_EQ(host.calls, (Calls{c.code, c.code}));
        ASSERT_EQ(host.energies.size(), 2u);
        EXPECT_NEAR(host.energies[1], c.index + 4, 0.5);
        rules.release(geometry, pixel(c.index + 4, 9));
        EXPECT_EQ(host.calls.size(), 2u) << "nothing on release";
        EXPECT_FALSE(rules.dragging());
    }
}

TEST_F(EditingRulesTest, TheExtraPointIsArmedDraggedSetAndRemoved) {
    SpectrumParams &p = s->Params;
    p.vis_preedge_subtr = false;
    // A cursor of 0 means that the command had no effect.
    EXPECT_EQ(rules.command(PlaceExtraPoint).cursor, 0) << "without a pre-edge curve nothing";
    EXPECT_FALSE(rules.extraPointArmed());

    p.vis_preedge = true;
    const EditingEffects armed = rules.command(PlaceExtraPoint);
    // The mouse is sent to the plot's centre, as the point has no place of its own yet; the next
    // press may then start the drag elsewhere.
    EXPECT_TRUE(armed.moveMouseToCentre);
    EXPECT_EQ(armed.cursor, KnotCursor);
    EXPECT_TRUE(rules.press(geometry, pixel(20, 4)).claimed);
    rules.move(geometry, pixel(22, 4));
    // The first move already turns the manual correction on, without waiting for the release.
    EXPECT_TRUE(s->isManualCorrection);
    rules.move(geometry, pixel(24, 5));
    EXPECT_EQ(host.calls, (Calls{"0", "0"}));
    rules.release(geometry, pixel(25, 6));
    // Each move sends "0". The release sends "2" and then the recalculation, and the point takes
    // the release position (25, 6), not that of the last move.
    EXPECT_EQ(host.calls, (Calls{"0", "0", "2", "recalculate"}));
    EXPECT_NEAR(s->ExtraPointX, 25, 0.5);
    EXPECT_NEAR(s->ExtraPointY, 6, 0.1);
    EXPECT_FALSE(rules.extraPointArmed());

    // the placed point is dragged again from where it is
    host.calls.clear();
    // No command is needed this time: a press on a placed point picks it up directly.
    EXPECT_TRUE(rules.press(geometry, pixel(25, 6)).claimed);
    rules.move(geometry, pixel(30, 6));
    rules.release(geometry, pixel(30, 6));
    EXPECT_EQ(host.calls, (Calls{"0", "2", "recalculate"}));

    host.calls.clear();
    // With a point already placed, the same command removes it and reports the change like a
    // finished drag.
    rules.command(PlaceExtraPoint);
    EXPECT_FALSE(s->isManualCorrection);
    EXPECT_EQ(host.calls, (Calls{"2", "recalculate"}));
}

TEST_F(EditingRulesTest, APressThatNoGestureClaimsIsLeftToTheZoomBand) {
    useKnots();
    // The knots lie at y = 2, so a press at y = 9 is far from all of them, and no mode is armed.
    EXPECT_FALSE(rules.press(geometry, pixel(60, 9)).claimed);
    host.spectrum = nullptr;
    // Without a spectrum even a press on a knot's pixel is left unclaimed. The pixel itself still
    // comes from the test's own spectrum.
    EXPECT_FALSE(rules.press(geometry, knotPixel(2)).claimed);
}

} // namespace
