/*
 * Follows the arithmetic behind the plot's axes from small pieces to the whole layout. Single
 * tests pin down how a range becomes a tick step and origin, how values become labels, how wide
 * labels are taken to be, and how data and pixels map onto each other. The PlanAxes tests then
 * combine these results: the steps fix the labels, the label widths fix the margins, and the
 * margins shrink the plot rectangle. They start from one shared request, which a test may change
 * in its own copy.
 */
#include "scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace axisdraw;

const double NaN = std::nan("");

// The sign stays with the significand, so -0.004 is -4 and -3. The literal 1e-45f becomes the
// smallest positive float, about 1.4013e-45, which is why its significand is not 1.
TEST(DecimalParts, SignificandAndExponentOfTheTextForm) {
    struct Case {
        float value;
        float mantissa;
        int exponent;
    };
    for (Case c : {Case{1250, 1.25f, 3}, Case{0, 0, 0}, Case{-0.004f, -4, -3},
                   Case{1.5e-10f, 1.5f, -10}, Case{0.2f, 2, -1}, Case{9.5f, 9.5f, 0},
                   Case{3.4e38f, 3.4f, 38}, Case{1e-45f, 1.4013f, -45}}) {
        EXPECT_NEAR(Mantissa(c.value), c.mantissa, 1e-4) << c.value;
        EXPECT_EQ(DecimalExponent(c.value), c.exponent) << c.value;
    }
}

TEST(DecimalParts, UnreadableTextsGiveZero) {
    for (float value :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()}) {
        EXPECT_EQ(Mantissa(value), 0) << value;
        EXPECT_EQ(DecimalExponent(value), 0) << value;
    }
}

// The width of the range is read as a significand times a power of ten. In these cases a
// significand of 1 gives 2, one of 2 or 3 gives 5, and 3.75 to 7 gives 10, counted in the next
// lower power: the width 30 is 3 times 10, so the step is 5 times 1.
TEST(NiceStep, OneTwoOrFiveTimesAPowerOfTen) {
    struct Case {
        double lower, upper, step;
    };
    for (Case c : {Case{0, 1, 0.2}, Case{0, 7, 1}, Case{0, 30, 5}, Case{0, 40, 10},
                   Case{0, 100, 20}, Case{0, 20, 5}, Case{0, 37.5, 10}, Case{0, 0.003, 5e-4},
                   Case{-1e6, 1e6, 5e5}, Case{7100, 7200, 20},
                   // a reversed range gives a negative significand, so a plain power of ten
                   Case{1, 0, 0.1},
                   // a zero-width range reads m = 0 and steps by 1
                   Case{5, 5, 1}}) {
        EXPECT_NEAR(NiceStep(c.lower, c.upper), c.step, c.step * 1e-12)
            << c.lower << " … " << c.upper;
    }
}

// The value 1e300 is finite as a double but overflows a float. Ticks advance by this step, so even
// such ranges must yield a finite number above 0.
TEST(NiceStep, UnusableRangesStillGiveAPositiveStep) {
    for (double upper : {NaN, std::numeric_limits<double>::infinity(), 1e300}) {
        double step = NiceStep(0, upper);
        EXPECT_GT(step, 0) << upper;
        EXPECT_TRUE(std::isfinite(step)) << upper;
    }
}

// The quotient of value and step is cut toward zero: 2.5 gives 2, below the value, but -2.5 gives
// -2, above it. With a negative lower limit the origin can therefore lie inside the range. The
// tolerance at 0.35 allows for 3 times 0.1 not being exactly 0.3 in binary.
TEST(TickOrigin, WholeMultiplesStayOthersTruncateTowardZero) {
    EXPECT_EQ(TickOrigin(-2.5, 1), -2);
    EXPECT_EQ(TickOrigin(2.5, 1), 2);
    EXPECT_EQ(TickOrigin(3, 1), 3);
    EXPECT_EQ(TickOrigin(-7.5, 2.5), -7.5);
    EXPECT_EQ(TickOrigin(0, 0.2), 0);
    EXPECT_NEAR(TickOrigin(0.35, 0.1), 0.3, 1e-15);
    EXPECT_TRUE(std::isnan(TickOrigin(NaN, 1)));
}

// A positive setting asks for an automatic step whatever its size: 2.5 gives 20 from the range.
// Zero hides the ticks, a negative setting fixes the step at its magnitude, and NaN falls back to
// automatic. In these cases store is set just where the step came from the range.
TEST(ResolveStep, SettingChoosesAutomaticHiddenOrFixed) {
    AxisStep automatic = ResolveStep(2.5f, 0, 100);
    EXPECT_DOUBLE_EQ(automatic.step, 20);
    EXPECT_TRUE(automatic.ticks);
    EXPECT_TRUE(automatic.store);

    AxisStep hidden = ResolveStep(0, 0, 100);
    EXPECT_FALSE(hidden.ticks);
    EXPECT_FALSE(hidden.store);

    AxisStep fixed = ResolveStep(-0.5f, 0, 100);
    EXPECT_DOUBLE_EQ(fixed.step, 0.5);
    EXPECT_TRUE(fixed.ticks);
    EXPECT_FALSE(fixed.store);

    AxisStep repaired = ResolveStep(std::numeric_limits<float>::quiet_NaN(), 0, 100);
    EXPECT_DOUBLE_EQ(repaired.step, 20);
    EXPECT_TRUE(repaired.store);
}

// The codes 0 to 4 pick 0, 2, 4, 5 and 10 intervals; a code on either side of them gives 0.
TEST(MinorIntervals, TableAndCodesOutsideIt) {
    EXPECT_EQ(MinorIntervals(0), 0);
    EXPECT_EQ(MinorIntervals(1), 2);
    EXPECT_EQ(MinorIntervals(2), 4);
    EXPECT_EQ(MinorIntervals(3), 5);
    EXPECT_EQ(MinorIntervals(4), 10);
    EXPECT_EQ(MinorIntervals(5), 0);
    EXPECT_EQ(MinorIntervals(-1), 0);
}

struct YLabelCase {
    double value, step;
    bool fixed;
    const char *text;
};

class YLabels : public testing::TestWithParam<YLabelCase> {};

TEST_P(YLabels, Text) {
    const YLabelCase &c = GetParam();
    EXPECT_EQ(YLabel(c.value, c.step, c.fixed), c.text) << c.value << " step " << c.step;
}

// The step sets the decimals of a fixed-point label, two for 0.05 and none for 50. An integer
// label is cut, not rounded, so -7.9 becomes -7. A value that is only rounding noise beside the
// step is written as zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, YLabels,
    testing::Values(YLabelCase{1.3e-17, 0.1, false, "0"}, YLabelCase{0, 0.1, false, "0"},
                    YLabelCase{0.3, 0.1, false, "3.0e-1"}, YLabelCase{1250, 10, false, "1.25e+3"},
                    YLabelCase{-0.5, 0.1, false, "-5.0e-1"}, YLabelCase{1, 0.5, false, "1.0"},
                    YLabelCase{0.25, 0.05, true, "0.25"}, YLabelCase{1250, 50, true, "1250"},
                    YLabelCase{-7.9, 1, true, "-7"}, YLabelCase{1.3e-17, 0.1, true, "0.0"},
                    // fixed-point only inside ±2·10^9
                    YLabelCase{3e9, 1e9, true, "3.0e+9"},
                    YLabelCase{-1.99e9, 1e9, true, "-1990000000"}));

struct XLabelCase {
    double value, step;
    bool fixed;
    const char *text;
    const char *shown;
};

class XLabels : public testing::TestWithParam<XLabelCase> {};

TEST_P(XLabels, TextAndDrawnPart) {
    const XLabelCase &c = GetParam();
    XLabelText label = XLabel(c.value, c.step, c.fixed);
    EXPECT_EQ(label.text, c.text) << c.value << " step " << c.step;
    // Here shown is a count of characters from the front of the text, compared with the part
    // expected to be visible.
    EXPECT_EQ(label.text.substr(0, label.shown), c.shown) << c.value << " step " << c.step;
}

// For step 0.05 the value 0.25 is printed as "0.250" and drawn as "0.25". Integer and scientific
// labels have nothing to cut and are drawn whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, XLabels,
    testing::Values(
        // one decimal more is printed and cut off
        XLabelCase{0.25, 0.05, true, "0.250", "0.25"},
        XLabelCase{-0.25, 0.05, true, "-0.250", "-0.25"},
        XLabelCase{12.5, 0.5, true, "12.50", "12.5"}, XLabelCase{0, 0.5, true, "0.00", "0.0"},
        XLabelCase{20, 5, true, "20", "20"}, XLabelCase{-20, 5, true, "-20", "-20"},
        XLabelCase{7100, 20, true, "7100", "7100"}, XLabelCase{5, 10, true, "5", "5"},
        // rounding noise at zero keeps its digit on an integer axis
        XLabelCase{3.5e-15, 10, true, "0", "0"}, XLabelCase{-1e-17, 0.05, true, "0.000", "0.00"},
        XLabelCase{1.3e-17, 0.1, false, "0", "0"},
        XLabelCase{7150, 50, false, "7.15e+3", "7.15e+3"},
        XLabelCase{3e9, 1e9, true, "3.0e+9", "3.0e+9"}));

TEST(LabelChars, FixedEstimates) {
    // decimals: the digits of the origin, the point and the step's decimals
    EXPECT_EQ(LabelChars(Side::Left, 0.1, 0, 0, 1, true), 3);
    EXPECT_EQ(LabelChars(Side::Left, 0.1, 10, 10, 20, true), 4);
    EXPECT_EQ(LabelChars(Side::Left, 0.05, 0.25, 0.25, 0.6, true), 4);
    // a negative origin widens only the right axis's decimal labels
    EXPECT_EQ(LabelChars(Side::Left, 0.1, -0.5, -0.5, 1, true), 3);
    EXPECT_EQ(LabelChars(Side::Right, 0.1, -0.5, -0.5, 1, true), 4);
    // integers: the digits of the larger limit, one more for a negative origin on both sides
    EXPECT_EQ(LabelChars(Side::Left, 20, 0, 0, 100, true), 3);
    // The larger limit in magnitude is 150, three digits, and the minus sign adds one.
    EXPECT_EQ(LabelChars(Side::Left, 50, -150, -150, 100, true), 4);
    EXPECT_EQ(LabelChars(Side::Right, 50, -150, -150, 100, true), 4);
    // an estimate below zero (limits far below an integer step) leaves no margin
    EXPECT_EQ(LabelChars(Side::Left, 1, 0, 0.001, 0.0001, true), 0);
}

TEST(LabelChars, ScientificEstimates) {
    // origin 0 has exponent 0: the next tick is measured instead ("2.0e-1")
    EXPECT_EQ(LabelChars(Side::Left, 0.2, 0, 0, 1, false), 6);
    EXPECT_EQ(LabelChars(Side::Right, 0.2, 0, 0, 1, false), 5);
    // "1.25e+3"
    EXPECT_EQ(LabelChars(Side::Left, 50, 1250, 1250, 1500, false), 7);
}

// These figures fit characters times the sum of average width and weight / 400: at weight 700 one
// character takes 6 + 1.75 pixels, so four take 31.
TEST(LabelPixels, AverageWidthPlusWeightShare) {
    EXPECT_EQ(LabelPixels({6, 400, 13}, 5), 35);
    EXPECT_EQ(LabelPixels({6, 700, 13}, 4), 31);
    EXPECT_EQ(LabelPixels({6, 200, 13}, 3), 20); // 19.5 rounds up
    EXPECT_EQ(LabelPixels({6, 400, 13}, 0), 0);
}

// Data y grows upward and pixel y downward, so the lower limit lands at 169, just above the bottom
// edge 170, and the upper limit at 21, just below the top edge 20.
TEST(Mapping, LimitsLieOnePixelInsideTheEdges) {
    Mapping map{{10, 20, 210, 170}, -3, 5, 1e-3, 2e-3, 1920};
    Point16 low = map.toClient(-3, 1e-3);
    EXPECT_EQ(low.x, 11);
    EXPECT_EQ(low.y, 169);
    Point16 high = map.toClient(5, 2e-3);
    EXPECT_EQ(high.x, 209);
    EXPECT_EQ(high.y, 21);
}

// Ten units span the ten pixels from 1 to 11, so x lands at 1 + value. The value -2.5 gives -1.5,
// which rounds to -2; y = 0.5 gives 11 - 0.5 = 10.5, which rounds to 11.
TEST(Mapping, RoundsHalvesAwayFromZero) {
    Mapping map{{0, 0, 12, 12}, 0, 10, 0, 10, 1920};
    EXPECT_EQ(map.toClient(0.25, 0).x, 1);
    EXPECT_EQ(map.toClient(0.5, 0).x, 2);
    EXPECT_EQ(map.toClient(-2.5, 0).x, -2);
    EXPECT_EQ(map.toClient(0, 0.5).y, 11);
}

// At 400 pixels per unit the value 1e6 would lie 4e8 pixels away, far beyond 16 bits. The
// mapping's last field, 1920, limits both x and y in either direction.
TEST(Mapping, FarPointsAreHeldWithinTheScreen) {
    Mapping map{{0, 0, 402, 302}, 0, 1, 0, 1, 1920};
    const double far = 1e6;
    EXPECT_EQ(map.toClient(far, 0).x, 1920);
    EXPECT_EQ(map.toClient(-far, 0).x, -1920);
    EXPECT_EQ(map.toClient(0, far).y, -1920);
    EXPECT_EQ(map.toClient(0, -far).y, 1920);
    EXPECT_EQ(map.toClient(std::numeric_limits<double>::infinity(), 0).x, 1920);
    // an undefined coordinate lands off the screen instead of in an undefined conversion
    EXPECT_EQ(map.toClient(NaN, NaN).x, -1920);
    EXPECT_EQ(map.toClient(NaN, NaN).y, -1920);
    // a screen wider than the 16-bit pixel range is held to that range
    Mapping wide{{0, 0, 402, 302}, 0, 1, 0, 1, 100000};
    EXPECT_EQ(wide.toClient(far, 0).x, 32767);
}

// The pixels run past the rectangle on all four sides, so toData must extend the scale beyond the
// limits and toClient must still return the same pixel.
TEST(Mapping, PixelToDataToPixelIsExact) {
    Mapping map{{13, 7, 640, 471}, 7100.5, 7230.25, -0.03, 1.7, 1920};
    for (int px = 0; px < 660; px += 7) {
        for (int py = 0; py < 480; py += 11) {
            double x, y;
            map.toData(px, py, x, y);
            Point16 back = map.toClient(x, y);
            EXPECT_EQ(back.x, px);
            EXPECT_EQ(back.y, py);
        }
    }
}

TEST(Mapping, DataToPixelToDataWithinHalfAPixel) {
    Mapping map{{13, 7, 640, 471}, 7100.5, 7230.25, -0.03, 1.7, 1920};
    const double xPixel = (map.xmax - map.xmin) / (640 - 13 - 2);
    const double yPixel = (map.ymax - map.ymin) / (471 - 7 - 2);
    for (double x = 7100.5; x <= 7230.25; x += 3.3) {
        for (double y = -0.03; y <= 1.7; y += 0.071) {
            Point16 p = map.toClient(x, y);
            double bx, by;
            map.toData(p.x, p.y, bx, by);
            EXPECT_LE(std::fabs(bx - x), xPixel / 2 * (1 + 1e-9)) << x;
            EXPECT_LE(std::fabs(by - y), yPixel / 2 * (1 + 1e-9)) << y;
        }
    }
}

TEST(Ticks, TickBelowTheRectangleIsComputedAndSkipped) {
    // lower limit −2.5, step 1: origin −2; the first tick computed (−3) lies below
    Mapping map{{0, 0, 102, 102}, -2.5, 2.5, -2.5, 2.5, 1920};
    std::vector<Tick> ticks = YTicks(map, TickOrigin(-2.5, 1), 1, -1);
    ASSERT_EQ(ticks.size(), 5u);
    // A range of 5 over 100 pixels gives 20 pixels a unit. The tick at -2 is half a unit above the
    // lower limit, so it sits 10 pixels above 101.
    const int pixels[] = {91, 71, 51, 31, 11};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ticks[i].value, i - 2);
        EXPECT_EQ(ticks[i].pixel, pixels[i]);
    }
    std::vector<Tick> xTicks = XTicks(map, TickOrigin(-2.5, 1), 1, -1);
    ASSERT_EQ(xTicks.size(), 5u);
    EXPECT_EQ(xTicks.front().value, -2);
    EXPECT_EQ(xTicks.front().pixel, 11);
    EXPECT_EQ(xTicks.back().pixel, 91);
}

// Minor ticks can lie between the lower limit and the origin, and MinorIntervals gives at most 10
// to a step, so starting ten back reaches them. Here the ten below 0 are dropped, and 0 to 1 in
// steps of 0.05 gives 21 ticks with both ends.
TEST(Ticks, MinorTicksStartTenStepsBack) {
    Mapping map{{0, 0, 102, 102}, 0, 1, 0, 1, 1920};
    std::vector<Tick> ticks = YTicks(map, 0, 0.05, -10);
    ASSERT_EQ(ticks.size(), 21u);
    EXPECT_NEAR(ticks.front().value, 0, 1e-12);
    EXPECT_EQ(ticks.front().pixel, 101);
    EXPECT_EQ(ticks.back().pixel, 1);
}

// NaN limits or steps must give an empty list and not an endless loop. The last case would need
// 1e13 steps; a counter running from -10 to 32767 allows at most 32778 ticks.
TEST(Ticks, UnusableLimitsAndStepsEndTheLoops) {
    Mapping nanLimits{{0, 0, 102, 102}, NaN, NaN, NaN, NaN, 1920};
    EXPECT_TRUE(YTicks(nanLimits, 0, 1, -1).empty());
    EXPECT_TRUE(XTicks(nanLimits, 0, 1, -1).empty());
    Mapping map{{0, 0, 102, 102}, 0, 1, 0, 1, 1920};
    EXPECT_TRUE(XTicks(map, NaN, NaN, -10).empty());
    EXPECT_TRUE(YTicks(map, NaN, NaN, -10).empty());
    // a step far below the range ends at the 16-bit tick counter
    EXPECT_LE(XTicks({{0, 0, 102, 102}, 0, 1e10, 0, 1, 1920}, 0, 1e-3, -10).size(), 32778u);
}

// Both y axes are labelled, and the positive steps ask for automatic ones, so the values 2.5 and 1
// do not appear in the plan.
AxesRequest Request() {
    AxesRequest r;
    r.flags = 3;
    r.xStep = 2.5f;
    r.yStep = 1;
    r.yFixed = true;
    r.xmin = 0;
    r.xmax = 100;
    r.lymin = 0;
    r.lymax = 1;
    r.rymin = 0;
    r.rymax = 40;
    r.xFont = {6, 400, 13};
    r.yFont = {7, 400, 15};
    return r;
}

const Rect16 Area{0, 0, 400, 300};

TEST(PlanAxes, MarginsShrinkThePlotRectangle) {
    AxesPlan plan = PlanAxes(Request(), Area);
    // left labels "0.0" … "1.0": 3 characters of 8 pixels, plus 2
    EXPECT_EQ(plan.plot.left, 26);
    // right labels "0" … "40": 2 characters of 8 pixels, plus 4
    EXPECT_EQ(plan.plot.right, 400 - 20);
    EXPECT_EQ(plan.plot.top, 2);
    EXPECT_EQ(plan.plot.bottom, 300 - 14);
    EXPECT_DOUBLE_EQ(plan.x.step, 20);
    EXPECT_NEAR(plan.left.step, 0.2, 1e-15);
    // The right axis takes its step from its own range, 0 to 40, although both y axes share one
    // setting.
    EXPECT_DOUBLE_EQ(plan.right.step, 10);
    EXPECT_TRUE(plan.storeX);
    EXPECT_TRUE(plan.storeY);
    EXPECT_TRUE(plan.x.ticks && plan.left.ticks && plan.right.ticks);
}

TEST(PlanAxes, ScientificLabelsNeedTheirCompactLength) {
    AxesRequest r = Request();
    r.yFixed = false;
    AxesPlan plan = PlanAxes(r, Area);
    // left: origin 0 is measured by its next tick, "2.0e-1"
    EXPECT_EQ(plan.plot.left, 6 * 8 + 2);
    // right: "1.0e+1" less one character
    EXPECT_EQ(plan.plot.right, 400 - (5 * 8 + 4));
}

TEST(PlanAxes, ZeroStepsHideTicksAndLeaveNarrowMargins) {
    AxesRequest r = Request();
    r.xStep = 0;
    r.yStep = 0;
    AxesPlan plan = PlanAxes(r, Area);
    EXPECT_EQ(plan.plot.left, 3);
    EXPECT_EQ(plan.plot.right, 397);
    EXPECT_EQ(plan.plot.bottom, 298);
    EXPECT_EQ(plan.plot.top, 2);
    EXPECT_FALSE(plan.x.ticks || plan.left.ticks || plan.right.ticks);
    EXPECT_FALSE(plan.storeX || plan.storeY);
}

// Flag 1 labels the right axis and flag 2 the left; 0x100 affects neither. An axis without labels
// keeps a margin of 3 pixels.
TEST(PlanAxes, FlagsChooseTheLabelledAxes) {
    struct Case {
        int flags;
        bool left, right;
    };
    for (Case c : {Case{0, false, false}, Case{1, false, true}, Case{2, true, false},
                   Case{3, true, true}, Case{0x100, false, false}, Case{0x103, true, true}}) {
        AxesRequest r = Request();
        r.flags = c.flags;
        AxesPlan plan = PlanAxes(r, Area);
        EXPECT_EQ(plan.left.ticks, c.left) << c.flags;
        EXPECT_EQ(plan.right.ticks, c.right) << c.flags;
        EXPECT_EQ(plan.plot.left, c.left ? 26 : 3) << c.flags;
        EXPECT_EQ(plan.plot.right, c.right ? 380 : 397) << c.flags;
        // the left step is resolved and stored whether or not the axis is labelled
        EXPECT_TRUE(plan.storeY) << c.flags;
    }
}

// The range 0 to 100 would suggest 20, but a negative setting wins with its magnitude and is not
// stored again.
TEST(PlanAxes, FixedStepIsKept) {
    AxesRequest r = Request();
    r.xStep = -0.5f;
    AxesPlan plan = PlanAxes(r, Area);
    EXPECT_DOUBLE_EQ(plan.x.step, 0.5);
    EXPECT_FALSE(plan.storeX);
    EXPECT_TRUE(plan.x.ticks);
}

} // namespace
