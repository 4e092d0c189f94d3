/*
 * Checks InterpolateSpline against curves whose values are known in closed form, against short or
 * degenerate inputs, and at the limits of its index range. Most tests pack knots into x, y pairs,
 * prefill the output with a marker value and compare what the call wrote. The range goes in by
 * pointer, and the pairs are given with the index of the last one, not their count.
 */
#include "curves.h"
#include "splines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace splinetest;

namespace {

/// Interpolates at every target through the caller's interface, with range 0 ... last.
std::vector<double> interpolate(const Pairs &pairs, const std::vector<double> &targets) {
    // -777 marks entries the call never wrote; a skipped target then fails the comparison instead
    // of passing as a plausible zero.
    std::vector<double> y(targets.size(), -777);
    int16_t first = 0, last = static_cast<int16_t>(targets.size()) - 1;
    InterpolateSpline(targets.data(), y.data(), &first, &last, pairs.data(), lastIndexOf(pairs),
                      -1);
    return y;
}

// Both ends are included, so count must be at least 2 or the division is by zero.
std::vector<double> sweep(double from, double to, int count) {
    std::vector<double> x;
    for (int i = 0; i < count; ++i)
        x.push_back(from + (to - from) * i / (count - 1));
    return x;
}

/// a + b x + sum d_k (x - x_k)^3 for x > x_k. With sum d_k = 0 and sum d_k x_k = 0 this is a
/// natural cubic spline on the knots that goes on as a straight line beyond both ends.
struct NaturalSplineFunction {
    std::vector<double> knots, d;
    double a = 0.5, b = -0.02;

    // All but the last two coefficients are arbitrary; the last two are then solved for, so at
    // least two distinct final knots are needed. For knots 0, 1, 2, 3 the free ones are about
    // 0.000841 and -0.000158, and the solved ones -0.002209 and 0.001525; the four add up to zero,
    // as do their products with the knots.
    explicit NaturalSplineFunction(std::vector<double> k) : knots(std::move(k)) {
        std::size_t n = knots.size();
        double sum = 0, moment = 0;
        for (std::size_t i = 0; i + 2 < n; ++i) {
            d.push_back(std::sin(1.0 + 2.3 * i) * 1e-3);
            sum += d.back();
            moment += d.back() * knots[i];
        }
        // Solve d_{n-2} + d_{n-1} = -sum and x_{n-2} d_{n-2} + x_{n-1} d_{n-1} = -moment.
        double xa = knots[n - 2], xb = knots[n - 1];
        // Substituting d_{n-2} = -sum - d_{n-1} into the second equation leaves this one unknown.
        double db = (-moment + xa * sum) / (xb - xa);
        d.push_back(-sum - db);
        d.push_back(db);
    }
    double operator()(double x) const {
        double s = a + b * x;
        for (std::size_t k = 0; k < knots.size(); ++k)
            if (x > knots[k])
                s += d[k] * std::pow(x - knots[k], 3);
        return s;
    }
};

class NaturalSplineReproduced : public testing::TestWithParam<std::vector<double>> {};

TEST_P(NaturalSplineReproduced, everywhereIncludingBeyondTheEnds) {
    NaturalSplineFunction f(GetParam());
    std::vector<double> y;
    for (double x : f.knots)
        y.push_back(f(x));
    // Targets reach a quarter of the span past each end, so the straight continuation is tested
    // too: knots 0 to 3 are sampled from -0.75 to 3.75.
    double from = f.knots.front(), to = f.knots.back(), margin = (to - from) / 4;
    std::vector<double> targets = sweep(from - margin, to + margin, 301);
    std::vector<double> got = interpolate(pairsOf(f.knots, y), targets);
    // The tolerance follows the largest value of the curve, since the cubed distances grow with
    // the span and rounding errors grow with them.
    double scale = 0;
    for (double t : targets)
        scale = std::max(scale, std::fabs(f(t)));
    for (std::size_t i = 0; i < targets.size(); ++i)
        EXPECT_NEAR(got[i], f(targets[i]), 1e-11 * scale) << "at x = " << targets[i];
}

INSTANTIATE_TEST_SUITE_P(
    KnotSets, NaturalSplineReproduced,
    testing::Values(std::vector<double>{0, 1, 2, 3}, std::vector<double>{-4, -1, 0.5, 0.6, 3, 10},
                    std::vector<double>{8900, 8903.5, 8904, 8911, 8930, 8931.2, 8960, 9100}));

struct FewPairsCase {
    const char *name;
    Pairs pairs;
    double slope, intercept; // the expected curve is intercept + slope * x everywhere
};

class FewPairs : public testing::TestWithParam<FewPairsCase> {};

TEST_P(FewPairs, giveTheirConstantOrLine) {
    const FewPairsCase &c = GetParam();
    std::vector<double> targets = {8000, 8979, 8979.5, 8980, 9500};
    std::vector<double> got = interpolate(c.pairs, targets);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        double expected = c.intercept + c.slope * targets[i];
        EXPECT_NEAR(got[i], expected, 1e-11 * std::max(1.0, std::fabs(expected)))
            << "at " << targets[i];
    }
}

// Expected lines by hand: one pair gives a constant; two pairs give slope (3 - 1) / 1 = 2 and
// intercept 1 - 17958 = -17957; a repeated x gives the mean (1 + 3) / 2 = 2 with no slope. The
// four collinear pairs lie on the same line as the two, for example 2 * 8979.3 - 17957 = 1.6, so
// the spline must not bend between them.
INSTANTIATE_TEST_SUITE_P(Sizes, FewPairs,
                         testing::Values(FewPairsCase{"one", {8979, 0.75}, 0, 0.75},
                                         FewPairsCase{"two", {8979, 1, 8980, 3}, 2, 1 - 2 * 8979.0},
                                         FewPairsCase{"twoRepeated", {8979, 1, 8979, 3}, 0, 2},
                                         FewPairsCase{"straightLine",
                                                      {8979, 1, 8979.3, 1.6, 8990, 23, 9000, 43},
                                                      2,
                                                      1 - 2 * 8979.0}),
                         [](const auto &info) { return info.param.name; });

TEST(InterpolateSpline, writesOnlyTheRangeAndKeepsItsBounds) {
    Pairs pairs = {1, 1, 2, 4, 3, 9, 4, 16};
    std::vector<double> x = {0, 1, 1.5, 2, 2.5, 3, 3.5, 4, 5}, y(x.size(), -777);
    int16_t first = 2, last = 5;
    InterpolateSpline(x.data(), y.data(), &first, &last, pairs.data(), 3, -1);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 5);
    for (int i = 0; i < static_cast<int>(x.size()); ++i) {
        if (i < first || i > last) {
            EXPECT_EQ(y[i], -777) << i;
        } else {
            EXPECT_NE(y[i], -777) << i;
        }
    }
    // x[3] = 2 and x[5] = 3 are knots, where the spline must return the given y exactly.
    EXPECT_DOUBLE_EQ(y[3], 4);
    EXPECT_DOUBLE_EQ(y[5], 9);
}

TEST(InterpolateSpline, withoutUsablePairsWritesNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // For the empty list lastIndexOf gives -1. In the other list each pair has one NaN, once in x
    // and once in y, and either is enough to make a pair unusable.
    for (const Pairs &pairs : {Pairs{}, Pairs{nan, 1, 2, nan}}) {
        std::vector<double> x = {1, 2, 3}, y(3, -777);
        int16_t first = 0, last = 2;
        InterpolateSpline(x.data(), y.data(), &first, &last, pairs.data(), lastIndexOf(pairs), -1);
        EXPECT_EQ(y, std::vector<double>(3, -777));
    }
}

TEST(InterpolateSpline, emptyOrNegativeRangeWritesNothingBelowZero) {
    Pairs pairs = {1, 1, 2, 4, 3, 9};
    std::vector<double> x = {1, 2, 3}, y(3, -777);
    int16_t first = 2, last = 1;
    InterpolateSpline(x.data(), y.data(), &first, &last, pairs.data(), 2, -1);
    EXPECT_EQ(y, std::vector<double>(3, -777));
    // A range of -5 to 0 starts before the arrays, so only index 0 may be read and written.
    first = -5;
    last = 0;
    InterpolateSpline(x.data(), y.data(), &first, &last, pairs.data(), 2, -1);
    EXPECT_DOUBLE_EQ(y[0], 1);
    EXPECT_EQ(y[1], -777);
}

TEST(InterpolateSpline, takesUnsortedRepeatedAndBadPairsAsTheirCleanForm) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Pairs clean = {8970, 0.1, 8975, 0.3, 8980, 1.0, 8990, 1.2, 9000, 1.1};
    // The same curve: shuffled, 8980 given twice (mean 1.0), and two unusable pairs.
    Pairs messy = {8990, 1.2, 8980, 0.5, 8970, 0.1, 8985, nan,
                   9000, 1.1, inf,  7,   8975, 0.3, 8980, 1.5};
    // The sweep runs 10 beyond the knots on both sides, so the end slopes are compared as well as
    // the inside.
    std::vector<double> targets = sweep(8960, 9010, 51);
    std::vector<double> expected = interpolate(clean, targets), got = interpolate(messy, targets);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        // Checked first and fatally, so a NaN that leaked in from a bad pair is reported as such.
        ASSERT_TRUE(std::isfinite(got[i])) << targets[i];
        EXPECT_NEAR(got[i], expected[i], 1e-12) << targets[i];
    }
}

} // namespace
