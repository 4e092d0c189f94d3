// The graph window's rules without a window: its place from the settings, the full view, the
// zoom band and "Extend Y", the title's readout, what a spectrum draws in which order, and the
// room the axis titles and labels take.
#include "axistitles.h"
#include "fullview.h"
#include "graphplacement.h"
#include "plotfixtures.h"
#include "plotrows.h"
#include "readout.h"
#include "zoomband.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>

using namespace orven;
using namespace orven::graph;
using graph_test::curveOf;
using graph_test::makeSpectrum;

namespace {

// Marks a point without a usable value, and an axis limit that cannot be labelled.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// A main window at (10, 20) of 300 × 400 on a screen of 800 × 600.
const ScreenEdges Main{10, 20, 310, 420};
// Upper bounds for the numbers read from the settings; a value equal to the bound is still
// accepted, as 600 and 800 are below.
constexpr int ScreenW = 800, ScreenH = 600;

TEST(GraphPlacement, EachBadValueFallsBackToTheMainWindowsRectangle) {
    // The default place lies against the main window's right edge: left 310, top 20, width 800 -
    // 310 = 490 to the screen's edge, height 420 - 20 = 400.
    const WindowBox beside{310, 20, 490, 400};
    // The four numbers are judged one by one, and a bad one takes its value from the default place
    // without affecting its neighbours. In "-5 x 600 601" the negative left becomes 310, the x
    // becomes top 20, the width 600 is kept, and 601 exceeds the screen height and becomes 400. A
    // fraction such as 3.5 or a missing number counts as bad too.
    struct Case {
        std::string text;
        WindowBox box;
    } cases[] = {
        {defaultGraphPosition(Main, ScreenW), beside},
        {"100 50 9999 300", {100, 50, 490, 300}},
        {"1 2 3 4", {1, 2, 3, 4}},
        {"", beside},
        {"-5 x 600 601", {310, 20, 600, 400}},
        {"801 600 800 3.5", {310, 600, 800, 400}},
        {"7 8", {7, 8, 490, 400}},
        {"  7   8   9   10  ", {7, 8, 9, 10}},
        // only the first 30 characters are read
        {"1 2 3                          4", {1, 2, 3, 400}},
    };
    // The same string is the first case above, so the default text must also read back as the
    // default rectangle.
    EXPECT_EQ(defaultGraphPosition(Main, ScreenW), "310 20 490 400");
    for (const Case &c : cases)
        EXPECT_EQ(parseGraphPosition(c.text, Main, ScreenW, ScreenH), c.box) << c.text;
    EXPECT_EQ(graphPositionText({100, 50, 490, 300}), "100 50 490 300");
}

class FullView : public ::testing::Test {
protected:
    // The energies run from 0 in steps of 1, so here an index and an energy are the same number.
    // The current spectrum's mu spans 0 to 10 and the other one's -1 to 4, over energies up to 20.
    std::unique_ptr<Spectrum> current = makeSpectrum(11, [](double e) { return e; });
    std::unique_ptr<Spectrum> other = makeSpectrum(21, [](double e) { return e / 4 - 1; });
    // Values that none of the curves produce, so a limit carried over from before is recognisable
    // in the result.
    PlotLimits previous{-7, 7, -8, 8, -9, 9};
};

TEST_F(FullView, AConstantCurveGetsATenthAboveAndBelow) {
    (*current->Mu).fill(0.7);
    // A constant curve would give a range of zero height. The margin is 0.1 in data units, not a
    // tenth of the value, which would give 0.63 and 0.77.
    PlotLimits l = fullViewLimits(*current, {}, previous);
    EXPECT_DOUBLE_EQ(l.lymin, 0.6);
    EXPECT_DOUBLE_EQ(l.lymax, 0.8);
    EXPECT_EQ(l.xmin, 0);
    EXPECT_EQ(l.xmax, 10);
    // no right-axis curve: its range stays
    EXPECT_EQ(l.rymin, -9);
    EXPECT_EQ(l.rymax, 9);
}

TEST_F(FullView, OtherSpectraWidenEveryRangeAndNonFiniteValuesAreLeftOut) {
    (*current->Mu)[3] = NaN;
    (*current->Mu)[10] = std::numeric_limits<double>::infinity();
    (*other->Energy)[0] = -std::numeric_limits<double>::infinity();
    // Leaving out the NaN at 3 and the infinity at 10 makes 9 the current spectrum's highest
    // value. The other one loses its first point, -1, with that point's infinite energy, and its
    // next is 1 / 4 - 1 = -0.75.
    PlotLimits l = fullViewLimits(*current, {other.get()}, previous);
    EXPECT_EQ(l.xmin, 0);
    EXPECT_EQ(l.xmax, 20);
    EXPECT_EQ(l.lymin, -0.75) << "the point of an infinite energy";
    EXPECT_EQ(l.lymax, 9);
    // the work range bounds what counts
    other->Params.WorkLast = 12;
    // Point 12 is the last that counts and has the energy 12. The other curve reaches only 2
    // there, so the top of the left range still comes from the current spectrum.
    l = fullViewLimits(*current, {other.get()}, previous);
    EXPECT_EQ(l.xmax, 12);
    EXPECT_EQ(l.lymax, 9);
}

TEST_F(FullView, ARangeTheCurrentSpectrumDoesNotShowStartsFromItsPreviousValue) {
    current->Params.vis_mu = false;
    // A check box without a curve behind it must not count as a shown curve.
    current->Params.vis_i1 = true; // but without an i1 curve
    current->I1.reset();
    PlotLimits l = fullViewLimits(*current, {other.get()}, previous);
    // The current spectrum has nothing on the left axis, so the range starts from the previous -8
    // to 8, and the other one's mu, -1 to 4, lies inside it.
    EXPECT_EQ(l.lymin, -8);
    EXPECT_EQ(l.lymax, 8);
    other->Params.vis_mu = false;
    other->Params.vis_ref = true;
    other->RefCurve.emplace(curveOf(*other, [](double e) { return 20 + e; }));
    l = fullViewLimits(*current, {other.get()}, previous);
    EXPECT_EQ(l.lymin, -8);
    // The reference curve runs from 20 to 40: it raises the upper limit, while the lower one keeps
    // its previous value.
    EXPECT_EQ(l.lymax, 40);
}

TEST_F(FullView, TheRightAxisSpansItsVisibleCurves) {
    current->MuDer.emplace(curveOf(*current, [](double e) { return 3 - e; }));
    // The curve exists but its check box is not yet set, so its 50 must stay out of the first
    // result, where the derivative alone gives -7 to 3.
    current->I0.emplace(curveOf(*current, [](double) { return 50.0; }));
    current->Params.vis_muDer = true;
    PlotLimits l = fullViewLimits(*current, {}, previous);
    EXPECT_EQ(l.rymin, -7);
    EXPECT_EQ(l.rymax, 3);
    current->Params.vis_i0 = true;
    current->Params.muCorr = 1;
    current->Params.CorrectionCurve.emplace(curveOf(*current, [](double) { return -100.0; }));
    l = fullViewLimits(*current, {}, previous);
    EXPECT_EQ(l.rymin, -100);
    EXPECT_EQ(l.rymax, 50);
    // With the correction hidden, the lowest value is the derivative's -7 again.
    current->Params.vis_corr = false;
    EXPECT_EQ(fullViewLimits(*current, {}, previous).rymin, -7);
}

TEST(ExtendY, TheLeftRangeGrowsByAnEighthAtEachEndAndTheRightOneWithARightAxis) {
    // The left range is 1 high and grows by 0.125 at each end; the right one is 4 high and grows
    // by 0.5, but only when a right axis is shown.
    const PlotLimits l{5, 6, 0, 1, -2, 2};
    PlotLimits e = extendedY(l, false);
    EXPECT_EQ(e.lymin, -0.125);
    EXPECT_EQ(e.lymax, 1.125);
    EXPECT_EQ(e.xmin, 5);
    EXPECT_EQ(e.rymin, -2);
    e = extendedY(l, true);
    EXPECT_EQ(e.rymin, -2.5);
    EXPECT_EQ(e.rymax, 2.5);
    // The width of this range overflows to infinity, and the result must still be a finite limit,
    // held at the largest double.
    const double huge = std::numeric_limits<double>::max();
    EXPECT_EQ(extendedY({0, 1, -huge, huge, 0, 1}, false).lymax, huge);
}

class Zoom : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test here works with an
    // axis module that failed to bind.
    void SetUp() override { ASSERT_TRUE(graph_test::bindAxisModule()); }
    // 102 pixels inside: one data unit per pixel from (11, 111) at the bottom left
    const Rect16 plot{10, 10, 112, 112};
    // The right axis covers ten times the left one's span, so a pixel is worth 10 units there and
    // 1 on the left.
    const PlotLimits limits{0, 100, 0, 100, 1000, 2000};
};

TEST_F(Zoom, TheBandStaysInsideThePlot) {
    // Positions are held between 11 and 112. The upper value is one past the last pixel that
    // belongs to a band, since a band's right and bottom edges are exclusive, as
    // TheLimitsComeFromTheBandsCorners shows.
    EXPECT_EQ(heldInPlot(plot, -50, 500).x, 11);
    EXPECT_EQ(heldInPlot(plot, -50, 500).y, 112);
    EXPECT_EQ(heldInPlot(plot, 300, 0).x, 112);
    EXPECT_EQ(heldInPlot(plot, 300, 0).y, 11);
    // The two points may come in any order, as a drag can go in any direction: left and top are
    // the smaller coordinates, so width and height do not turn negative.
    const Band b = bandBetween({60, 20}, {30, 70});
    EXPECT_EQ(b.left, 30);
    EXPECT_EQ(b.top, 20);
    EXPECT_EQ(b.width(), 30);
    EXPECT_EQ(b.height(), 50);
}

TEST_F(Zoom, ABandUnderThreePixelsInEitherDirectionDoesNotZoom) {
    // The band is 2 pixels wide here and 2 high in the next line; one short side is enough to
    // refuse the zoom, and 3 by 3 is the smallest that passes.
    EXPECT_FALSE(bandZooms(bandBetween({20, 20}, {22, 70})));
    EXPECT_FALSE(bandZooms(bandBetween({20, 20}, {70, 22})));
    EXPECT_TRUE(bandZooms(bandBetween({20, 20}, {23, 23})));
}

TEST_F(Zoom, TheLimitsComeFromTheBandsCorners) {
    const Band band = bandBetween({21, 31}, {71, 81});
    // The choice of axes is passed by reference and corrected by the call, so it is set anew
    // before each one.
    ZoomAxes axes = ZoomAxes::Both;
    PlotLimits l = zoomedLimits(limits, plot, band, false, axes);
    EXPECT_EQ(axes, ZoomAxes::Left) << "without a right axis";
    // The left edge 21 is 10 pixels from the origin at 11. The right edge 71 is exclusive, so the
    // last column is 70, which gives 59. Upwards the origin is row 111: the last row is 80 and
    // gives 31, and the top row 31 gives 80.
    EXPECT_DOUBLE_EQ(l.xmin, 10);
    EXPECT_DOUBLE_EQ(l.xmax, 59);
    EXPECT_DOUBLE_EQ(l.lymin, 31);
    EXPECT_DOUBLE_EQ(l.lymax, 80);
    EXPECT_EQ(l.rymin, 1000);

    axes = ZoomAxes::Both;
    l = zoomedLimits(limits, plot, band, true, axes);
    EXPECT_EQ(axes, ZoomAxes::Both);
    EXPECT_DOUBLE_EQ(l.lymax, 80);
    // The same rows on the right axis: 1000 + 31 * 10 = 1310 and 1000 + 80 * 10 = 1800.
    EXPECT_DOUBLE_EQ(l.rymin, 1310);
    EXPECT_DOUBLE_EQ(l.rymax, 1800);

    axes = ZoomAxes::Right;
    l = zoomedLimits(limits, plot, band, true, axes);
    // With the right axis alone chosen, the left range keeps its old limits.
    EXPECT_EQ(l.lymin, 0);
    EXPECT_DOUBLE_EQ(l.rymin, 1310);
}

TEST(Readout, FourDecimalsAndTheRightAxisOnlyWhenShown) {
    // The sign is optional, so the test accepts -0.00001 both as "-0.0000" and as "0.0000".
    const std::regex leftOnly(R"(^E=-?\d+\.\d{4}   Y=-?\d+\.\d{4}$)");
    EXPECT_EQ(readoutTitle(8979.12344, 0.5), "E=8979.1234   Y=0.5000");
    EXPECT_TRUE(std::regex_match(readoutTitle(-3.2, -0.00001), leftOnly));
    EXPECT_EQ(readoutTitle(1, 2, 3.25), "E=1.0000   Y=2.0000   Y2=3.2500");
    // The form is chosen for each number by itself: the huge energy switches to an exponent while
    // the zero beside it keeps its plain form.
    EXPECT_EQ(readoutTitle(2e15, 0), "E=2.0000e+15   Y=0.0000");
}

std::vector<RowKind> kindsOf(const std::vector<PlotRow> &rows) {
    std::vector<RowKind> kinds;
    for (const PlotRow &r : rows)
        kinds.push_back(r.kind);
    return kinds;
}

// A spectrum with every curve present and every curve shown.
std::unique_ptr<Spectrum> everythingShown() {
    auto s = makeSpectrum(11, [](double e) { return e; });
    // The rows are compared by the address of the curve and not by its values, so empty content
    // will do. Mu is not listed because makeSpectrum() has already filled it.
    for (Owned<Curve> *c : {&s->I0, &s->I1, &s->PCAorTargetCurve, &s->BaseLineCurve, &s->RefCurve,
                            &s->Preedge, &s->RefCurveDer, &s->MuDer, &s->MuDer2, &s->FitDerCurve,
                            &s->FitDer2Curve, &s->ConvOfDeconvWork, &s->FitCurve})
        c->emplace(ZeroCurve());
    SpectrumParams &p = s->Params;
    p.CorrectionCurve.emplace(ZeroCurve());
    p.BaseLineKnots.emplace();
    p.vis_i0 = p.vis_i1 = p.vis_ref = p.vis_derref = p.vis_muDer = p.vis_muDer2 = true;
    // The pre-edge background is drawn as a curve only while it is not subtracted; once it is, the
    // normalisation guide takes its place, as ConditionsThatHideRows checks.
    p.vis_preedge = true;
    p.vis_preedge_subtr = false;
    // A curve and its check box are not enough for some rows: the mode of the calculation or a
    // flag for a finished result must agree as well, such as FitDone for the fit.
    p.Normalize = 1;
    p.WhereEnergy = 1;
    p.BaseLine = 1;
    p.Fitting = 1;
    p.muCorr = 1;
    s->FitDone = true;
    s->HasConvOfDeconv = 1;
    s->isManualCorrection = true;
    return s;
}

TEST(PlotRows, EveryRowInItsOrderOnItsAxisInItsStyle) {
    auto s = everythingShown();
    // The first component makes each style different from the others, so a row drawn in the wrong
    // style cannot pass by chance.
    for (int k = 0; k < StyleCount; ++k)
        s->Params.styles[static_cast<size_t>(k)] = {static_cast<uint8_t>(k), 0, 0, 0, 1};
    // The first option says that principal components are in use, the second that a spline region
    // is being chosen.
    const std::vector<PlotRow> rows = plotRowsOf(*s, {true, false});
    using K = RowKind;
    // the guide line needs the pre-edge background subtracted; here it is shown
    EXPECT_EQ(kindsOf(rows),
              (std::vector<K>{K::ReferenceLine,   K::Curve, K::Curve, K::Curve, K::Curve,
                              K::Curve,           K::Knots, K::Curve, K::Curve, K::PreedgeMarkers,
                              K::PostedgeMarkers, K::Curve, K::Curve, K::Curve, K::Curve,
                              K::Curve,           K::Curve, K::Curve, K::Curve, K::ExtraPoint}));
    struct Expected {
        const Owned<Curve> *curve;
        Style style;
        AxisSide side;
    };
    const SpectrumParams &p = s->Params;
    const AxisSide L = AxisSide::Left, R = AxisSide::Right;
    // Listed in the order in which the rows must appear, because the loop below pairs the curve
    // rows with these entries one after the other. A new curve row needs its entry at the matching
    // place.
    const Expected curves[] = {
        {&s->I0, Style::I0, R},
        {&s->I1, Style::I1, L},
        {&s->Mu, Style::Mu, L},
        {&s->PCAorTargetCurve, Style::PCA, L},
        {&s->BaseLineCurve, Style::Base, L},
        {&s->RefCurve, Style::Ref, L},
        {&s->Preedge, Style::Preedge, L},
        {&s->RefCurveDer, Style::DerRef, R},
        {&s->MuDer, Style::MuDer, R},
        {&s->MuDer2, Style::MuDer2, R},
        {&s->FitDerCurve, Style::FitDer, R},
        {&s->FitDer2Curve, Style::FitDer2, R},
        {&s->ConvOfDeconvWork, Style::MuConvOfDeconv, L},
        {&p.CorrectionCurve, Style::Corr, R},
        {&s->FitCurve, Style::Fit, L},
    };
    size_t k = 0;
    for (const PlotRow &row : rows) {
        if (row.kind != RowKind::Curve)
            continue;
        // Stops an extra curve row from reading past the table; the count after the loop catches a
        // missing one.
        ASSERT_LT(k, std::size(curves));
        const Expected &e = curves[k++];
        SCOPED_TRACE(static_cast<int>(e.style));
        EXPECT_EQ(row.values, e.curve->get());
        EXPECT_EQ(row.style, p.style(e.style));
        EXPECT_EQ(row.side, e.side);
        EXPECT_TRUE(row.flashes);
    }
    EXPECT_EQ(k, std::size(curves));
    // markers and guide lines do not flash; the knots do
    for (const PlotRow &row : rows)
        EXPECT_EQ(row.flashes, row.kind == RowKind::Curve || row.kind == RowKind::Knots)
            << static_cast<int>(row.kind);
    EXPECT_TRUE(showsRightAxisCurve(*s));
    EXPECT_TRUE(showsLeftAxisCurve(*s));
}

TEST(PlotRows, ConditionsThatHideRows) {
    auto s = everythingShown();
    SpectrumParams &p = s->Params;
    p.vis_preedge_subtr = true; // the background is subtracted: no background curve, a guide
    p.vis_convOfDeconv = false;
    s->FitDone = false;
    p.BaseLine = 2;
    p.PointFlags.emplace();
    const std::vector<PlotRow> rows = plotRowsOf(*s, {false, false});
    // Looks for the curve by address, so two curves with equal values are not confused.
    auto has = [&](const Owned<Curve> &c) {
        return std::any_of(rows.begin(), rows.end(), [&](const PlotRow &r) {
            return r.kind == RowKind::Curve && r.values == c.get();
        });
    };
    auto count = [&](RowKind kind) {
        return std::count_if(rows.begin(), rows.end(),
                             [&](const PlotRow &r) { return r.kind == kind; });
    };
    EXPECT_EQ(count(RowKind::NormalisationGuide), 1);
    EXPECT_FALSE(has(s->Preedge));
    EXPECT_EQ(count(RowKind::ExtraPoint), 0);
    EXPECT_FALSE(has(s->PCAorTargetCurve)) << "principal components not in use";
    EXPECT_FALSE(has(s->ConvOfDeconvWork)) << "its check box is off";
    EXPECT_FALSE(has(s->FitCurve)) << "no valid fit";
    EXPECT_EQ(count(RowKind::Knots), 0) << "a smoothing spline has no knots";
    EXPECT_EQ(count(RowKind::ExcludedPoints), 1);
    EXPECT_EQ(count(RowKind::PostedgeMarkers), 1);

    // Excluded points were drawn a moment ago with the same flags; subtracting the base line takes
    // that row away.
    p.vis_baseline_subtr = true;
    const std::vector<PlotRow> subtracted = plotRowsOf(*s, {});
    EXPECT_EQ(std::count_if(subtracted.begin(), subtracted.end(),
                            [](const PlotRow &r) { return r.kind == RowKind::ExcludedPoints; }),
              0);

    auto plain = makeSpectrum(11, [](double e) { return e; });
    EXPECT_EQ(plotRowsOf(*plain, {}).size(), 1u) << "mu alone";
    EXPECT_FALSE(showsRightAxisCurve(*plain));
    plain->Params.vis_mu = false;
    EXPECT_TRUE(plotRowsOf(*plain, {}).empty());
    EXPECT_FALSE(showsLeftAxisCurve(*plain));
}

TEST(PlotRows, WhileASplineRegionIsChosenMuIsDrawnAsDotsButFlashesAsALine) {
    auto s = makeSpectrum(11, [](double e) { return e; }, {10, 20, 30, 0, 2});
    const std::vector<PlotRow> rows = plotRowsOf(*s, {false, true});
    ASSERT_EQ(rows.size(), 1u);
    // The drawn style differs from the spectrum's own in its last two fields, while the flash
    // keeps the original 0 and 2.
    EXPECT_EQ(rows[0].style, (LineSpec{10, 20, 30, 1, 3}));
    EXPECT_EQ(rows[0].flashStyle, (LineSpec{10, 20, 30, 0, 2}));
}

TEST(AxisTitles, TheKindsOfTheShownCurvesOnEachAxis) {
    auto a = makeSpectrum(11, [](double e) { return e; });
    auto b = makeSpectrum(11, [](double e) { return e; });
    b->Params.vis_i1 = b->Params.vis_muDer = b->Params.vis_i0 = true;
    // One spectrum with mu alone, and no right axis: the right title must be empty, not missing.
    AxisTitles t = axisTitlesOf({a.get()}, false);
    EXPECT_EQ(t.x, "E, eV");
    EXPECT_EQ(t.left, "μ");
    EXPECT_EQ(t.right, "");
    t = axisTitlesOf({a.get(), b.get()}, true);
    // Both spectra show mu, yet its name appears once: the title lists kinds of curves, not
    // curves.
    EXPECT_EQ(t.left, "μ, i1");
    EXPECT_EQ(t.right, "i0, μ′");
}

TEST(AxisTitles, TheLabelRoomCoversTheWidestLabel) {
    // `atLeast` is a lower bound, so the function may reserve more room than needed but not less.
    // The sign counts as well: "-12000" takes 6 characters.
    struct Case {
        double xmin, xmax;
        int atLeast; // the widest label's length
    } cases[] = {{8900, 9100, 4}, {0, 1, 4}, {-5, 5, 2}, {0.001, 0.002, 7}, {-12000, 5, 6}};
    for (const Case &c : cases)
        EXPECT_GE(xLabelChars(c.xmin, c.xmax), c.atLeast) << c.xmin << " " << c.xmax;
    // Limits that are not numbers have no labels to measure, and a fixed room of 16 characters is
    // returned.
    EXPECT_EQ(xLabelChars(0, NaN), 16);
}

} // namespace
