// The refinement by Levenberg–Marquardt after the simplex: it reaches the least-squares point of
// the residuals the simplex judges by, keeps the constraints, is stopped like the simplex, and
// keeps its point only when R is not larger; "Start" refines when the host says so, and the
// [Fitting] Refine setting says so by default.
#include "fitting/fitsettings.h"
#include "fitting/refinement.h"
#include "fitting/variables.h"

#include "fitting_fixture.h"
#include "spectra/numbers.h"

#include <cmath>
#include <limits>

using namespace orven;
using namespace orven::testing;

namespace {

struct Line {
    double slope, intercept;
};

// The least-squares line through the points (e, f(e)).
Line leastSquares(const std::vector<double> &e, double (*f)(double)) {
    double n = 0, se = 0, se2 = 0, sy = 0, sey = 0;
    for (double x : e) {
        n += 1;
        se += x;
        se2 += x * x;
        sy += f(x);
        sey += x * f(x);
    }
    const double slope = (n * sey - se * sy) / (n * se2 - se * se);
    return {slope, (sy - slope * se) / n};
}

} // namespace

class Refinement : public FittingGroupTest {
protected:
    /// The refinement alone from the parameters' values, as after a simplex that ended there.
    RefinementOutcome refine(Spectrum &s) {
        FitWorkspace &w = group.workspace();
        w.rebuild(s, spectra, nullptr);
        return RefineFit({s, spectra, host, w, group.constraints(), 0});
    }
};

TEST_F(Refinement, StartReachesTheLeastSquaresLineThatTheSimplexOnlyApproaches) {
    const std::vector<double> e = EvenEnergies(1, 1, 20);
    Spectrum &s = add(FitSpectrum(e, RippledLine, "a*E+b"));
    AddParameter(s, 'a', 1.5);
    AddParameter(s, 'b', 0.5);
    const Line exact = leastSquares(e, RippledLine);
    host.refine = true;
    const std::optional<FitOutcome> outcome = group.startButton();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, FitOutcome::Converged);
    EXPECT_EQ(host.caption, "Start");
    EXPECT_EQ(bell.rings, 1) << "once, at the very end";
    EXPECT_TRUE(messages.requests.empty());
    EXPECT_NEAR(ParameterValue(s, 'a') / exact.slope, 1, 1e-9);
    EXPECT_NEAR(ParameterValue(s, 'b') / exact.intercept, 1, 1e-9);
    // The labels followed the refinement, and the curves and R are those of the point kept.
    ASSERT_FALSE(host.iterationTexts.empty());
    EXPECT_EQ(host.iterationTexts.back().substr(host.iterationTexts.back().find('(')), "(LM)");
    const FitWorkspace &w = group.workspace();
    EXPECT_EQ(host.rTexts.back(), FixedText(w.R(0), 7));
    EXPECT_EQ(w.value(1, 0), ParameterValue(s, 'a'));
    EXPECT_NEAR((*s.FitCurve)[0], exact.slope * e[0] + exact.intercept, 1e-9);
    EXPECT_GE(host.repaints, 1);

    // The simplex alone stops some digits short of it.
    Spectrum &again = add(FitSpectrum(e, RippledLine, "a*E+b"));
    AddParameter(again, 'a', 1.5);
    AddParameter(again, 'b', 0.5);
    host.refine = false;
    ASSERT_TRUE(group.startButton());
    EXPECT_GT(std::abs(ParameterValue(again, 'b') / exact.intercept - 1), 1e-7);
}

TEST_F(Refinement, WorksOnTheCurvesThatAreCompared) {
    // With only mu' shown the fit is judged on fit' against mu': for a line, fit' is its slope
    // at every point, and the best slope is the mean of mu' over the range; the intercept has no
    // part in it and stays.
    Spectrum &s = add(FitSpectrum(EvenEnergies(1, 0.5, 30), RippledLine, "a*E+b"));
    s.Params.vis_mu = false;
    s.Params.vis_muDer = true;
    s.MuDer.emplace(ZeroCurve());
    double mean = 0;
    for (int i = 0; i <= s.Params.WorkLast; ++i) {
        (*s.MuDer)[i] = 2 + 2.1 * std::cos(7 * (1 + 0.5 * i));
        mean += (*s.MuDer)[i];
    }
    mean /= s.Params.WorkLast + 1;
    AddParameter(s, 'a', 1.5);
    AddParameter(s, 'b', 0.5);
    const RefinementOutcome out = refine(s);
    EXPECT_TRUE(out.ran);
    EXPECT_TRUE(out.kept);
    EXPECT_LT(out.refinedR, out.simplexR);
    EXPECT_NEAR(ParameterValue(s, 'a'), mean, 1e-9);
    EXPECT_EQ(ParameterValue(s, 'b'), 0.5);
}

TEST_F(Refinement, KeepsEveryConstraint) {
    // The line's slope is bounded below its best value by a constant bound, which is kept at
    // every evaluation; c is tied to a and b, and d kept under a by a bound that is not constant,
    // both applied at every evaluation as the simplex applies them.
    Spectrum &s = add(FitSpectrum(EvenEnergies(1, 1, 20), RippledLine, "a*E+b+0*c+d*0.001"));
    AddParameter(s, 'a', 1.5);
    AddParameter(s, 'b', 0.5);
    AddParameter(s, 'c', 0);
    AddParameter(s, 'd', 1);
    constrain("ain1..1.9\r\nc=1-a-b\r\nd<a\r\n");
    FitWorkspace &w = group.workspace();
    std::vector<double> slopes, ties, unders;
    w.setChi2Function([&](const ComparedCurves &) {
        slopes.push_back(w.value(1, 0));
        ties.push_back(w.value(3, 0) - (1 - w.value(1, 0) - w.value(2, 0)));
        unders.push_back(w.value(4, 0) - w.value(1, 0));
        return 0.0;
    });
    w.rebuild(s, spectra, nullptr);
    const RefinementOutcome out = RefineFit({s, spectra, host, w, group.constraints(), 0});
    ASSERT_TRUE(out.kept);
    ASSERT_FALSE(slopes.empty());
    for (size_t k = 0; k < slopes.size(); ++k) {
        EXPECT_GE(slopes[k], 1) << k;
        EXPECT_LE(slopes[k], 1.9) << k;
        EXPECT_NEAR(ties[k], 0, 1e-12) << k;
        EXPECT_LE(unders[k], 0) << k;
    }
    EXPECT_NEAR(ParameterValue(s, 'a'), 1.9, 1e-6) << "the best slope within the interval";
    EXPECT_NEAR(ParameterValue(s, 'c'), 1 - ParameterValue(s, 'a') - ParameterValue(s, 'b'), 1e-12);
}

TEST_F(Refinement, LeavesFixedParametersAndNeedsSomethingFree) {
    Spectrum &s = add(FitSpectrum(EvenEnergies(1, 1, 20), RippledLine, "a*E+b"));
    AddParameter(s, 'a', 1.5);
    AddParameter(s, 'b', 0.5);
    constrain("b=0.75\r\n");
    EXPECT_TRUE(refine(s).kept);
    EXPECT_EQ(ParameterValue(s, 'b'), 0.75);
    constrain("a=2\r\nb=1\r\n");
    const RefinementOutcome none = refine(s);
    EXPECT_FALSE(none.ran);
    EXPECT_EQ(none.evaluations, 0);
}

TEST_F(Refinement, AStopEndsItWithTheBestPointFoundOrTheSimplexPoint) {
    Spectrum &s = add(FitSpectrum(EvenEnergies(1, 1, 20), RippledLine, "a*E+b"));
    AddParameter(s, 'a', 1.5);
    AddParameter(s, 'b', 0.5);
    // At its first poll nothing better than the simplex's point has been evaluated: that point
    // stays, exactly.
    host.stopAtPoll = 1;
    RefinementOutcome out = refine(s);
    EXPECT_TRUE(out.stopped);
    EXPECT_FALSE(out.kept);
    EXPECT_EQ(ParameterValue(s, 'a'), 1.5);
    EXPECT_EQ(ParameterValue(s, 'b'), 0.5);
    EXPECT_EQ(group.workspace().R(0), out.simplexR) << "the curves show that point again";
    // A few iterations in, the best point so far is kept.
    host.polls = 0;
    host.stopAtPoll = 6;
    out = refine(s);
    EXPECT_TRUE(out.stopped);
    EXPECT_TRUE(out.kept);
    EXPECT_LT(out.refinedR, out.simplexR);
    EXPECT_EQ(group.workspace().R(0), out.refinedR);
    EXPECT_NE(ParameterValue(s, 'a'), 1.5);
}

TEST_F(Refinement, AStopDuringItStopsTheRunWithoutTheBell) {
    Spectrum &s = add(FitSpectrum(EvenEnergies(1, 1, 20), RippledLine, "a*E+b"));
    AddParameter(s, 'a', 1.5);
    AddParameter(s, 'b', 0.5);
    // The simplex alone polls this many times.
    host.refine = false;
    ASSERT_TRUE(group.startButton());
    const int simplexPolls = host.polls;
    (*s.Params.FitParameters)[0].value = 1.5;
    (*s.Params.FitParameters)[1].value = 0.5;
    host.polls = 0;
    host.stopAtPoll = simplexPolls + 3;
    host.refine = true;
    bell.rings = 0;
    RefinementOutcome refinement;
    const FitOutcome outcome = RunMinimiser(
        {s, spectra, host, group.workspace(), group.constraints(), 0, true, &refinement});
    EXPECT_EQ(outcome, FitOutcome::Stopped);
    EXPECT_TRUE(refinement.stopped);
    EXPECT_EQ(bell.rings, 0);
    EXPECT_EQ(host.caption, "Start");
}

TEST(RefinementVariables, StayWithinTheirBoundsAndMapBack) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        double lower, upper, reference, x;
    } cases[] = {
        {-inf, inf, 3, -7.25}, // free
        {0.5, inf, 2, 0.75},   // above a bound
        {-inf, -1, -4, -30},   // below a bound
        {1, 1.9, 1.5, 1.25},   // in an interval
        {0, inf, 0, 0},        // on its bound, where it stays
    };
    for (const auto &c : cases) {
        const RefinementVariable v(1, c.lower, c.upper, c.reference);
        EXPECT_NEAR(v.value(v.variable(c.x)), c.x, 1e-12 * (1 + std::abs(c.x)))
            << c.lower << " " << c.upper;
        for (double u : {-1e6, -3.0, -0.1, 0.0, 0.2, 5.0, 1e6}) {
            EXPECT_GE(v.value(u), c.lower);
            EXPECT_LE(v.value(u), c.upper);
        }
    }
}

TEST(RefineSetting, IsOnUnlessTheSettingsSayZero) {
    EXPECT_TRUE(RefineSetting(""));
    TempSettings none("[Fitting]\r\nBell=0\r\n");
    EXPECT_TRUE(RefineSetting(none.path));
    FittingHost host; // its settings: none
    EXPECT_TRUE(host.refineChosen());
    ASSERT_TRUE(WriteRefineSetting(none.path, false));
    EXPECT_FALSE(RefineSetting(none.path));
    EXPECT_FALSE(BellSetting(none.path)) << "the other key stays";
    ASSERT_TRUE(WriteRefineSetting(none.path, true));
    EXPECT_TRUE(RefineSetting(none.path));
}
