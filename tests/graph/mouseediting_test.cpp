// The mouse editing in the real graph window beside the main window on the example project:
// a knot drag held by its neighbours, a right click that ends a drag, the reference-energy item,
// the deletion of a mu point while a fit is drawn, and a band that excludes points from the
// base-line spline.
#include "graphview.h"
#include "graphwindow.h"
#include "harness.h"
#include "mainwindow.h"
#include "mainwindow_fixture.h"

#include "processing/recalculate.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>

using namespace orven;

namespace {

// Drives the graph view with real mouse events and checks both the spectrum's data and the
// recorded recalculations. A test sets parameters directly, calls recalculate so that the picture
// and its pixel mapping match them, and only then turns data values into pixels to click.
// Recalculations are recorded in a list that is emptied after the preparation, so what it holds
// later comes from the mouse actions. Most edits are expected to cause exactly one full
// recalculation, when the button is released.
const Recalculation Full{StageFull, RedrawFull};

class MouseEditingTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // A fatal failure in the base SetUp does not stop this one by itself, and the window below
        // would then be used without being ready.
        if (HasFatalFailure())
            return;
        openExample();
        window->presenter().selectSpectrum(1);
        ASSERT_NE(window->graphWindow(), nullptr);
        // Opening and selecting may recalculate, and those entries must not count in the tests.
        recalculations.clear();
    }
    // The current spectrum is looked up at each call, so the helpers follow a change of selection.
    Spectrum &s() { return *app.CurrentSpectrum; }
    GraphView &view() { return window->graphWindow()->view(); }
    /// Recalculates with the parameters as the test set them and renders the picture.
    void recalculate() {
        // The order matters: the calculation updates the curves, the pending events are handled,
        // and the rendering gives the frame that pixelOf relies on. The list is cleared last.
        window->presenter().recalculateCurrent(false, StageFull, RedrawFull);
        QApplication::processEvents();
        gui_test::grab(&view());
        ASSERT_TRUE(view().frame().mapped);
        recalculations.clear();
    }
    QPoint pixelOf(double x, double y) { return view().pixelOf(x, y); }
    QPoint pointPixel(int i) { return pixelOf((*s().Energy)[size_t(i)], (*s().Mu)[size_t(i)]); }
    // The knots are dereferenced without a check, so a base line that has knots must have been
    // calculated first.
    QPoint knotPixel(int k) {
        const Knot &knot = (*s().Params.BaseLineKnots)[size_t(k)];
        return pixelOf(knot.x, knot.y);
    }
    /// Opens the pop-up menu at `at` with a right click; `inspect` sees it, then the item
    /// `text` is chosen (none: the menu closes).
    void withMenu(QPoint at, const std::function<void(QMenu &)> &inspect, const QString &text) {
        gui_test::withPopUpMenu([&] { QTest::mouseClick(&view(), Qt::RightButton, {}, at); },
                                inspect, text);
    }
    // The menu is opened at the reference energy, half-way up a unit step, and the item is chosen
    // without looking at the menu.
    void choose(const QString &text) {
        withMenu(
            pixelOf(s().Params.ReperEnergy, 0.5), [](QMenu &) {}, text);
    }
    // The text must match exactly, including any ampersand that marks a shortcut. The result is
    // null when there is no such item.
    QAction *item(QMenu &menu, const QString &text) {
        for (QAction *action : menu.actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }
    /// A band dragged from `from` to `to` as the mouse drags it.
    void drag(QPoint from, QPoint to) {
        gui_test::press(&view(), from);
        gui_test::moveMouse(&view(), (from + to) / 2);
        gui_test::moveMouse(&view(), to);
        gui_test::release(&view(), to);
    }
};

TEST_F(MouseEditingTest, AKnotDraggedPastItsNeighbourStopsOnePixelShortAndRecalculatesOnce) {
    // Six knots are asked for and the base line is not subtracted, so knots 2 and 3 are on the
    // picture with their own pixel places.
    s().Params.BaseLine = 1;
    s().Params.BaseLineNKnots = 6;
    s().Params.vis_baseline_subtr = false;
    recalculate();
    const QPoint knot = knotPixel(2), right = knotPixel(3);
    // The neighbour must be well away, otherwise the drag would have no room before it is stopped.
    ASSERT_GT(right.x() - knot.x(), 10) << "knots apart";

    // The pointer stops three pixels beside the knot, near enough to be pulled onto it.
    gui_test::moveMouse(&view(), knot - QPoint(3, 0));
    EXPECT_EQ(view().mapFromGlobal(QCursor::pos()), knot) << "the mouse jumps onto the knot";
    gui_test::press(&view(), knot);
    // The pointer goes 25 pixels beyond the neighbour and 30 above it. Only x is limited, to one
    // pixel before the neighbour, which keeps the knots in order; y follows the mouse freely.
    gui_test::moveMouse(&view(), right + QPoint(25, -30));
    EXPECT_EQ(knotPixel(2).x(), right.x() - 1);
    EXPECT_EQ(knotPixel(2).y(), right.y() - 30);
    EXPECT_TRUE(recalculations.empty()) << "the drag itself recalculates nothing";
    gui_test::release(&view(), right + QPoint(25, -30));
    EXPECT_EQ(recalculations, std::vector<Recalculation>{Full});
    EXPECT_EQ(knotPixel(2).x(), right.x() - 1) << "the knot stays where it was dropped";
}

TEST_F(MouseEditingTest, ARightClickDuringADragEndsTheDragBeforeTheMenuShows) {
    s().Params.BaseLine = 1;
    s().Params.vis_baseline_subtr = false;
    recalculate();
    const QPoint knot = knotPixel(4);
    gui_test::press(&view(), knot);
    gui_test::moveMouse(&view(), knot + QPoint(0, -20));
    bool recalculatedBeforeMenu = false;
    withMenu(knot + QPoint(0, -20),
             [&](QMenu &menu) {
                 // The count is read while the menu is open, so it tells whether the drag had
                 // already ended by then.
                 recalculatedBeforeMenu = recalculations.size() == 1;
                 EXPECT_NE(item(menu, QStringLiteral("Maximize view")), nullptr);
             },
             {});
    EXPECT_TRUE(recalculatedBeforeMenu) << "the drag ended as a release";
    // The height is saved after the right click ended the drag. The later move and release must
    // neither change it nor recalculate again.
    const double y = (*s().Params.BaseLineKnots)[4].y;
    gui_test::moveMouse(&view(), knot + QPoint(0, -60));
    gui_test::release(&view(), knot + QPoint(0, -60));
    EXPECT_EQ((*s().Params.BaseLineKnots)[4].y, y) << "the knot no longer follows the mouse";
    EXPECT_EQ(recalculations.size(), 1u);
}

TEST_F(MouseEditingTest, SetReferenceEnergyIsGrayedUnlessTheMethodIsTheUsersPoint) {
    // Each of these methods must gray the item; only 3 is used below as the one where a click can
    // set the energy.
    for (int16_t method : {-2, 1, 2, -3}) {
        s().Params.WhereEnergy = method;
        recalculate();
        withMenu(pixelOf(s().Params.ReperEnergy, 0.5),
                 [&](QMenu &menu) {
                     QAction *a = item(menu, QStringLiteral("Set reference energy"));
                     ASSERT_NE(a, nullptr);
                     EXPECT_FALSE(a->isEnabled()) << method;
                 },
                 {});
    }
    s().Params.WhereEnergy = 3;
    recalculate();
    // The middle of the working range is a point well away from both ends.
    const int i = (s().Params.WorkFirst + s().Params.WorkLast) / 2;
    const double raw = (*s().InitialEnergy)[size_t(i)];
    choose(QStringLiteral("Set reference energy"));
    gui_test::click(&view(), pointPixel(i));
    QApplication::processEvents();
    EXPECT_TRUE(s().Params.EShiftSet);
    // A click can only name a whole pixel, so the shifted energy is compared within two pixel
    // widths of the reference energy.
    const double pixelWidth = view().dataAt(QPoint(1, 0)).x() - view().dataAt(QPoint(0, 0)).x();
    EXPECT_NEAR((*s().Energy)[size_t(i)], s().Params.ReperEnergy, 2 * pixelWidth + 1e-6)
        << "the clicked point " << raw << " is at the reference energy";
}

TEST_F(MouseEditingTest, DeletingAMuPointWithAFitDrawnKeepsCurrentsAndFlagsAligned) {
    Spectrum &sp = s();
    ASSERT_TRUE(sp.I0 && sp.I1) << "the example's first spectrum has currents";
    sp.Params.PointFlags.emplace().fill(1);
    // Every third flag is 0, giving 0, 1, 1, 0, 1, 1. With uniform flags, a flag array left
    // unshifted by the deletion would go unnoticed.
    for (int i = 0; i <= sp.LastIndex; ++i)
        (*sp.Params.PointFlags)[size_t(i)] = uint8_t(i % 3 == 0 ? 0 : 1);
    recalculate();
    // A fit drawn last, well above mu: the deletion still hits mu's own points.
    sp.Params.Fitting = 1;
    sp.FitDone = true;
    sp.FitCurve.emplace(*sp.Mu);
    for (double &v : *sp.FitCurve)
        v += 0.3;
    // Repainting shows the hand-made fit without a recalculation, so the list stays empty for the
    // check after the first click.
    window->graphWindow()->repaintAll();
    gui_test::grab(&view());

    // Two thirds into the working range: with limits 30 and 330 this is 30 + 2 * 300 / 3 = 230.
    const int i = sp.Params.WorkFirst + 2 * (sp.Params.WorkLast - sp.Params.WorkFirst) / 3;
    const int last = sp.LastIndex;
    // These are copies, because the deletion changes the spectrum's own arrays.
    const Curve i0 = *sp.I0, i1 = *sp.I1, energies = *sp.InitialEnergy;
    const PointFlagArray flags = *sp.Params.PointFlags;
    choose(QStringLiteral("&Delete a point"));
    gui_test::click(&view(), pixelOf((*sp.Energy)[size_t(i)], (*sp.FitCurve)[size_t(i)]));
    EXPECT_EQ(sp.LastIndex, last) << "the fit's points are not mu's";
    EXPECT_TRUE(recalculations.empty());

    // The item is chosen afresh, so the second click does not depend on what the missed one left
    // behind.
    choose(QStringLiteral("&Delete a point"));
    gui_test::click(&view(), pointPixel(i));
    ASSERT_EQ(sp.LastIndex, last - 1);
    EXPECT_EQ(recalculations, std::vector<Recalculation>{Full});
    // The point removed is i or a neighbour within the press reach; everything above it moved.
    int removed = 0;
    // The first energy that differs from the old ones marks the removed point; the bound stops the
    // search at the old last index.
    while (removed < last && (*sp.InitialEnergy)[size_t(removed)] == energies[size_t(removed)])
        ++removed;
    EXPECT_LE(std::abs(removed - i), 1);
    for (int k = 0; k < last; ++k) {
        // Points below the gap keep their index and the rest come from one higher. If 230 was
        // removed, new 229 is old 229 and new 230 is old 231. All four arrays must agree on this,
        // or a current would belong to the wrong energy.
        const size_t from = size_t(k < removed ? k : k + 1);
        ASSERT_EQ((*sp.InitialEnergy)[size_t(k)], energies[from]) << k;
        ASSERT_EQ((*sp.I0)[size_t(k)], i0[from]) << k;
        ASSERT_EQ((*sp.I1)[size_t(k)], i1[from]) << k;
        ASSERT_EQ((*sp.Params.PointFlags)[size_t(k)], flags[from]) << k;
    }
}

TEST_F(MouseEditingTest, AnExcludeBandClearsTheSplineFlagsOverIt) {
    Spectrum &sp = s();
    // This base line is the spline, whose points the menu can include or exclude.
    sp.Params.BaseLine = 2;
    sp.Params.vis_baseline_subtr = false;
    recalculate();
    bool offered = false;
    withMenu(
        pixelOf(sp.Params.ReperEnergy, 0.5),
        [&](QMenu &menu) {
            offered = item(menu, QStringLiteral("Include a region into the base-line spline"));
        },
        QStringLiteral("Exclude a region from the base-line spline"));
    EXPECT_TRUE(offered);
    const Rect16 plot = view().frame().plot;
    const int width = plot.right - plot.left, y = (plot.top + plot.bottom) / 2;
    const QPoint from(plot.left + width / 4, y), to(plot.left + width / 2, y);
    // Both limits are read before the drag, while the mapping is the one the mouse will use. The
    // band's last pixel column is not part of it, hence the one pixel taken off the right end.
    const double low = view().dataAt(from).x(), high = view().dataAt(to - QPoint(1, 0)).x();
    drag(from, to);
    EXPECT_EQ(recalculations, std::vector<Recalculation>{Full});
    const PointFlagArray &flags = *sp.Params.PointFlags;
    int excluded = 0;
    for (int i = sp.Params.WorkFirst; i <= sp.Params.WorkLast; ++i) {
        const double e = (*sp.Energy)[size_t(i)];
        excluded += flags[size_t(i)] == 0;
        // Points outside the band are checked as well, so the drag must clear flags inside it and
        // leave the others at 1.
        EXPECT_EQ(flags[size_t(i)], e >= low && e < high ? 0 : 1) << i << " at " << e;
    }
    // A band that covered hardly any points would make the loop prove little.
    EXPECT_GT(excluded, 10);
}

TEST_F(MouseEditingTest, TheManualCorrectionControlArmsTheExtraPointWhichADragPlaces) {
    Spectrum &sp = s();
    ASSERT_TRUE(sp.Params.vis_preedge);
    ASSERT_FALSE(sp.isManualCorrection);
    auto *control = gui_test::control<QAbstractButton>(window.get(), 225);
    ASSERT_NE(control, nullptr);
    // The control is enabled by hand so that the click reaches it whatever state the example
    // leaves it in.
    control->setEnabled(true);
    gui_test::click(control);
    QApplication::processEvents();
    EXPECT_EQ(view().mapFromGlobal(QCursor::pos()), view().rect().center())
        << "the mouse waits at the centre of the graph";
    EXPECT_FALSE(sp.isManualCorrection) << "placed only by the drag";
    // Whatever the click itself recalculated is dropped, so the list covers only the drag.
    recalculations.clear();

    const int i = (sp.Params.PreedgeFirst + sp.Params.PreedgeLast) / 2;
    // The target lies 0.05 above mu in the middle of the pre-edge range, so the point is clearly
    // off the curve.
    const QPoint at = pixelOf((*sp.Energy)[size_t(i)], (*sp.Mu)[size_t(i)] + 0.05);
    gui_test::press(&view(), view().rect().center());
    // The move stops five pixels off the target on purpose: the point already exists then, but the
    // release decides its final place.
    gui_test::moveMouse(&view(), at + QPoint(5, 5));
    EXPECT_TRUE(sp.isManualCorrection);
    EXPECT_TRUE(recalculations.empty()) << "a move refits the background only";
    gui_test::release(&view(), at);
    QApplication::processEvents();
    EXPECT_EQ(recalculations, std::vector<Recalculation>{Full});
    // The places are compared as pixels, since the mouse cannot give a finer position than that.
    EXPECT_EQ(view().pixelOf(sp.ExtraPointX, sp.ExtraPointY), at);
    EXPECT_TRUE(control->isChecked()) << "the control follows the extra point";

    // A second click removes the point.
    recalculations.clear();
    gui_test::click(control);
    QApplication::processEvents();
    EXPECT_FALSE(sp.isManualCorrection);
    EXPECT_FALSE(control->isChecked());
    EXPECT_EQ(recalculations, std::vector<Recalculation>{Full});
}

} // namespace
