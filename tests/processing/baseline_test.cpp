/*
 * Checks the base line under a spectrum, drawn either as a spline through knots or as a smoothing
 * spline over the included points, and its subtraction from mu. ComputeBaseLine first brings the
 * knots or point flags in Params into a usable state, then writes BaseLineCurve over the processed
 * range and, when asked to, subtracts it and sends an integral title to the host. Several tests
 * call it twice, because what the first call leaves in Params decides what the second one does.
 * Most use a straight line as mu, which a correct spline reproduces exactly apart from rounding.
 */
#include "processing/baseline.h"

#include "processing_fixture.h"

#include <cmath>

using namespace orven;
using namespace orven::testing;

namespace {

// Curved on purpose: a straight line between two of its points differs from the function, so the
// tests can tell which two points were used.
double parabola(double e) {
    return (e - 100) * (e - 100) / 100;
}
double line(double e) {
    return 0.3 + 0.01 * e;
}

// E = 100 … 200 in 1 eV steps, processed from 110 to 190.
std::unique_ptr<Spectrum> spectrum(const std::function<double(double)> &f) {
    // Index i has the energy 100 + i. EMax lies inside the processed range, so energies between
    // 185 and 190 can be tested against the rule for E max although mu has points there.
    auto s = MakeSpectrum(EvenEnergies(100, 1, 101), f);
    s->Params.WorkFirst = 10;
    s->Params.WorkLast = 90;
    s->Params.EMax = 185;
    return s;
}

} // namespace

class BaseLine : public ProcessingTest {};

TEST_F(BaseLine, KnotValueInterpolatesAndContinuesStraight) {
    auto s = spectrum(parabola);
    auto straight = [](double e0, double e1, double x) {
        return parabola(e0) + (parabola(e1) - parabola(e0)) * (x - e0) / (e1 - e0);
    };
    struct Case {
        double x, expected;
    };
    // At 105 the line through 110 (1) and 111 (1.21) gives −0.05, where the parabola itself has
    // 0.25. At 187 the line through 140 (16) and 190 (81) rises 1.3 per eV and gives 77.1 instead
    // of 75.69.
    const Case cases[] = {
        {150, parabola(150)},           {150.25, straight(150, 151, 150.25)},
        {105, straight(110, 111, 105)}, // below the range: the first two points
        {187, straight(140, 190, 187)}, // at or above E max: 50 points back to the last
        {185, straight(140, 190, 185)},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(KnotValue(*s, c.x), c.expected, 1e-12) << c.x;
    // With E max moved to 195, 192 lies above the processed range but below E max, so the last two
    // points are continued, not the 50 point line.
    s->Params.EMax = 195;
    EXPECT_NEAR(KnotValue(*s, 192), straight(189, 190, 192), 1e-12) << "above the range";
    // The range now ends at 130 and holds 21 points. 196 is above E max, but going back 50 points
    // would leave the range, so the line starts at 110.
    s->Params.WorkLast = 30;
    EXPECT_NEAR(KnotValue(*s, 196), straight(110, 130, 196), 1e-12)
        << "fewer than 50 points: from the first processed point";
}

TEST_F(BaseLine, KnotsAreDistributedEvenlyOnMuAndTheSplineRunsThroughThem) {
    auto s = spectrum(line);
    s->Params.BaseLine = BaseLineKnots;
    s->Params.BaseLineNKnots = 5;
    RecordingHost host;
    ComputeBaseLine(*s, host);
    ASSERT_TRUE(s->BaseLineCurve && s->Params.BaseLineKnots && s->Params.BaseLineKnotFlags);
    EXPECT_TRUE(s->Params.KnotsValid);
    const KnotTable &knots = *s->Params.BaseLineKnots;
    // Five knots over 110 to 190 leave four gaps of 20, with the outer knots on the first and last
    // processed points.
    for (int k = 0; k < 5; ++k) {
        EXPECT_DOUBLE_EQ(knots[k].x, 110 + k * 20);
        EXPECT_DOUBLE_EQ(knots[k].y, line(110 + k * 20));
        EXPECT_EQ((*s->Params.BaseLineKnotFlags)[k], 1) << "new knots are glued";
    }
    EXPECT_EQ(knots[5].x, 5) << "unused knots keep their start";
    for (int i = 10; i <= 90; ++i)
        EXPECT_NEAR((*s->BaseLineCurve)[i], line((*s->Energy)[i]), 1e-12);
    EXPECT_EQ((*s->BaseLineCurve)[5], 0) << "only the processed points";
    EXPECT_TRUE(host.titles.empty()) << "not subtracted: no integral title";
}

TEST_F(BaseLine, GluedKnotsFollowMuAndFreeKnotsKeepTheirY) {
    auto s = spectrum(line);
    s->Params.BaseLine = BaseLineKnots;
    s->Params.BaseLineNKnots = 5;
    RecordingHost host;
    ComputeBaseLine(*s, host);
    (*s->Params.BaseLineKnotFlags)[1] = 0;
    (*s->Params.BaseLineKnots)[1].y = 7;
    // Changes mu under knots that are already placed, so the second call shows which of them
    // follow it. Knot 1 is free and keeps 7, while knot 0 goes from 1.4 to 2.8.
    for (double &mu : *s->Mu)
        mu *= 2; // as a normalization would
    ComputeBaseLine(*s, host);
    const KnotTable &knots = *s->Params.BaseLineKnots;
    EXPECT_EQ(knots[1].y, 7);
    EXPECT_DOUBLE_EQ(knots[0].y, 2 * line(110));
    EXPECT_DOUBLE_EQ(knots[3].y, 2 * line(170));
    EXPECT_DOUBLE_EQ(knots[1].x, 130) << "placed knots keep their places";
}

TEST_F(BaseLine, KnotsAllOutsideTheRangeAreDistributedAnew) {
    auto s = spectrum(line);
    s->Params.BaseLine = BaseLineKnots;
    s->Params.BaseLineNKnots = 3;
    KnotTable &knots = s->Params.BaseLineKnots.emplace();
    // The knots are free and marked valid, so nothing but their position outside the range can
    // cause the new distribution.
    s->Params.BaseLineKnotFlags.emplace().fill(0);
    for (Knot &k : knots)
        k = {1e6, 1};
    s->Params.KnotsValid = true;
    RecordingHost host;
    ComputeBaseLine(*s, host);
    EXPECT_DOUBLE_EQ(knots[0].x, 110);
    EXPECT_DOUBLE_EQ(knots[1].x, 150);
    EXPECT_DOUBLE_EQ(knots[2].y, line(190)) << "placing sets every y, free or glued";
    // Knot 1 is now moved off its even place at 150 but stays inside. If the knots were
    // distributed again, it would return to 150.
    knots[1].x = 140;
    knots[0].x = knots[2].x = -5;
    ComputeBaseLine(*s, host);
    EXPECT_EQ(knots[1].x, 140) << "one knot inside keeps them all";
}

TEST_F(BaseLine, KnotsWithoutFlagsAreKeptAndGlued) {
    auto s = spectrum(line);
    s->Params.BaseLine = BaseLineKnots;
    s->Params.BaseLineNKnots = 3;
    // The flag table is left out on purpose. The y values of 0 are not on mu, so they show whether
    // the missing flags were created as glued.
    KnotTable &knots = s->Params.BaseLineKnots.emplace();
    knots[0] = {120, 0};
    knots[1] = {150, 0};
    knots[2] = {180, 0};
    s->Params.KnotsValid = true;
    RecordingHost host;
    ComputeBaseLine(*s, host);
    ASSERT_TRUE(s->Params.BaseLineKnotFlags);
    EXPECT_EQ(knots[1].x, 150);
    EXPECT_DOUBLE_EQ(knots[1].y, line(150)) << "glued, so on mu";
}

TEST_F(BaseLine, KnotCountStaysWithinThreeAndFifty) {
    // The last knot at 190 shows that the distribution used the corrected count and not the
    // requested one.
    for (auto [count, expected] : {std::pair<int16_t, int16_t>{2, 3}, {-4, 3}, {60, 50}}) {
        auto s = spectrum(line);
        s->Params.BaseLine = BaseLineKnots;
        s->Params.BaseLineNKnots = count;
        RecordingHost host;
        ComputeBaseLine(*s, host);
        EXPECT_EQ(s->Params.BaseLineNKnots, expected);
        EXPECT_DOUBLE_EQ((*s->Params.BaseLineKnots)[expected - 1].x, 190);
    }
    SpectrumParams p;
    // Set before a step that cannot change the count, to show that the knots are invalidated even
    // at the limit.
    p.KnotsValid = true;
    p.BaseLineNKnots = 3;
    StepKnotCount(p, -1);
    EXPECT_EQ(p.BaseLineNKnots, 3);
    EXPECT_FALSE(p.KnotsValid) << "every step distributes the knots anew";
    p.BaseLineNKnots = 50;
    StepKnotCount(p, +1);
    EXPECT_EQ(p.BaseLineNKnots, 50);
    StepKnotCount(p, -1);
    EXPECT_EQ(p.BaseLineNKnots, 49);
}

TEST_F(BaseLine, SmoothingParameterSteps) {
    // Zero cannot be left by multiplying, so both directions lead to 0.02. The other values agree
    // with a factor of 1.1: 0.011 / 1.1 = 0.01 and 0.1 · 1.1 = 0.11.
    EXPECT_EQ(StepSmoothingParameter(0, true), 0.02);
    EXPECT_EQ(StepSmoothingParameter(0, false), 0.02);
    EXPECT_DOUBLE_EQ(StepSmoothingParameter(0.011, false), 0.01);
    EXPECT_DOUBLE_EQ(StepSmoothingParameter(0.1, true), 0.11);
}

TEST_F(BaseLine, SmoothingSplineSkipsTheExcludedPoints) {
    auto peaked = [](double e) { return line(e) + 0.5 * std::exp(-std::pow((e - 150) / 2, 2)); };
    auto s = spectrum(peaked);
    s->Params.BaseLine = BaseLineSmoothingSpline;
    s->Params.BaseLineReg = 1e-8;
    RecordingHost host;
    ComputeBaseLine(*s, host);
    ASSERT_TRUE(s->Params.PointFlags);
    EXPECT_GT((*s->BaseLineCurve)[50], line(150) + 0.4) << "every point included: the peak";
    // Excludes 140 to 160. At 139 the peak is down to 0.5·exp(−30.25), far below the tolerance, so
    // the remaining points lie on the line and the spline must bridge the gap along it. The flags
    // exist because the first call created them.
    for (int i = 40; i <= 60; ++i)
        (*s->Params.PointFlags)[i] = 0;
    ComputeBaseLine(*s, host);
    for (int i = 10; i <= 90; ++i)
        EXPECT_NEAR((*s->BaseLineCurve)[i], line((*s->Energy)[i]), 1e-3) << i;
}

TEST_F(BaseLine, LargeSmoothingGivesTheStraightLineAndExcludingAllKeepsTheCurve) {
    auto s = spectrum(line);
    s->Params.BaseLine = BaseLineSmoothingSpline;
    s->Params.BaseLineReg = 1e6;
    RecordingHost host;
    ComputeBaseLine(*s, host);
    for (int i = 10; i <= 90; i += 8)
        EXPECT_NEAR((*s->BaseLineCurve)[i], line((*s->Energy)[i]), 1e-9);
    // With no point left there is nothing to fit, so the curve of the first call has to stand.
    Curve before = *s->BaseLineCurve;
    s->Params.PointFlags->fill(0);
    ComputeBaseLine(*s, host);
    EXPECT_EQ(*s->BaseLineCurve, before);
}

TEST_F(BaseLine, SubtractedBaseLineAndItsIntegralTitle) {
    auto s = spectrum([](double e) { return line(e) + (e >= 130 && e <= 140 ? 2 : 0); });
    s->Params.BaseLine = BaseLineKnots;
    s->Params.BaseLineNKnots = 3;
    s->Params.BaseLineKnots.emplace();
    // Free knots keep the y given here, on the line without the block, so the subtraction leaves
    // exactly the block.
    s->Params.BaseLineKnotFlags.emplace().fill(0);
    for (int k = 0; k < 3; ++k)
        (*s->Params.BaseLineKnots)[k] = {110.0 + 40 * k, line(110.0 + 40 * k)};
    s->Params.KnotsValid = true;
    s->Params.vis_baseline_subtr = true;
    s->ConvOfDeconvWork.emplace(*s->Mu);
    RecordingHost host;
    ComputeBaseLine(*s, host);
    for (int i = 10; i <= 90; ++i) {
        double e = (*s->Energy)[i];
        EXPECT_NEAR((*s->Mu)[i], e >= 130 && e <= 140 ? 2 : 0, 1e-12) << e;
        EXPECT_EQ((*s->ConvOfDeconvWork)[i], (*s->Mu)[i]);
    }
    // A block of height 2 over 130 … 140: area 2·10 plus two half steps, 22. The moment takes the
    // left energy of each interval, E_i·ΔE·(mu_i + mu_i+1)/2: 129 + 2·(130 + … + 139) + 140 = 2959,
    // and 2959 / 22 = 134.5 (the interval midpoints would give 135).
    ASSERT_EQ(host.titles.size(), 1u);
    EXPECT_EQ(host.titles[0], "integral=22.0000;   mean position=134.500");
}

TEST_F(BaseLine, IntegralTitleOfAZeroCurveHasMeanPositionZero) {
    // The area is the divisor of the mean position, so a zero area needs its own result instead of
    // 0 / 0.
    auto s = spectrum([](double) { return 0.0; });
    EXPECT_EQ(BaseLineIntegralTitle(*s), "integral=0.0000;   mean position=0.000");
}

TEST_F(BaseLine, SwitchedOffDoesNothing) {
    auto s = spectrum(line);
    // A negative value switches the base line off while its size still names the kind. The
    // subtraction flag is on, so mu would show it if the step ran.
    s->Params.BaseLine = -BaseLineKnots;
    s->Params.vis_baseline_subtr = true;
    Curve mu = *s->Mu;
    RecordingHost host;
    ComputeBaseLine(*s, host);
    EXPECT_FALSE(s->BaseLineCurve);
    EXPECT_EQ(*s->Mu, mu);
}
