/*
 * Checks SmoothCurve, which smooths y in place between two inclusive indices, in a given number of
 * passes, over abscissae that may be unevenly spaced. A straight line serves as the reference: it
 * must pass unchanged, so what is left around it after smoothing is noise. The other tests cover
 * the limits of the range, ranges and pass counts that must change nothing, and abscissae that
 * repeat or run backwards.
 */
#include "curves.h"
#include "splines.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace splinetest;

namespace {

/// Energies near an edge with uneven steps, as measured.
std::vector<double> unevenEnergies(int count) {
    std::vector<double> e;
    double x = 8800;
    for (int i = 0; i < count; ++i) {
        e.push_back(x);
        // The step stays between 0.25 and 16.25, because 1 + sin is never negative and every fifth
        // step has its variable part doubled. The energies therefore always ascend, but
        // neighbouring gaps differ widely.
        x += 0.25 + 4.0 * (1 + std::sin(i * 0.37)) * (i % 5 == 0 ? 2 : 1);
    }
    return e;
}

std::vector<double> line(const std::vector<double> &x) {
    std::vector<double> y;
    for (double v : x)
        y.push_back(0.25 - 3e-4 * (v - 9000));
    return y;
}

class StraightLine : public testing::TestWithParam<int> {};

TEST_P(StraightLine, passesUnchangedOnUnevenSpacing) {
    std::vector<double> x = unevenEnergies(200), y = line(x);
    SmoothCurve(x.data(), y.data(), static_cast<int16_t>(GetParam()), 0, 199);
    // Computed afresh because SmoothCurve has overwritten y.
    std::vector<double> expected = line(x);
    for (int i = 0; i < 200; ++i)
        EXPECT_NEAR(y[i], expected[i], 1e-12) << i;
}

INSTANTIATE_TEST_SUITE_P(Passes, StraightLine, testing::Values(1, 5, 200));

struct NoiseCase {
    int passes;
    // The bound tightens with the number of passes, from 0.7 after one to 0.35 after a hundred.
    double maxRatio; // rms deviation from the line after smoothing / before
};

class NoiseReduced : public testing::TestWithParam<NoiseCase> {};

TEST_P(NoiseReduced, aroundTheLine) {
    std::vector<double> x = unevenEnergies(400), y = line(x), expected = y;
    Noise noise(3, 0.01);
    for (double &v : y)
        v += noise();
    double before = rms(y, expected);
    SmoothCurve(x.data(), y.data(), static_cast<int16_t>(GetParam().passes), 0, 399);
    EXPECT_LT(rms(y, expected), GetParam().maxRatio * before);
}

INSTANTIATE_TEST_SUITE_P(Passes, NoiseReduced,
                         testing::Values(NoiseCase{1, 0.7}, NoiseCase{10, 0.45},
                                         NoiseCase{100, 0.35}));

TEST(SmoothCurve, leavesEverythingOutsideTheRangeAndTheAbscissae) {
    std::vector<double> x = unevenEnergies(50), y(50);
    // Values alternating between -1 and 1 make smoothing visible at each point: averaging with a
    // neighbour pulls a value strictly inside that interval, and this is required of the end
    // points 10 and 30 too.
    for (int i = 0; i < 50; ++i)
        y[i] = (i % 2) ? 1.0 : -1.0;
    std::vector<double> x0 = x, y0 = y;
    SmoothCurve(x.data(), y.data(), 3, 10, 30);
    EXPECT_EQ(x, x0);
    for (int i = 0; i < 50; ++i) {
        if (i < 10 || i > 30) {
            EXPECT_EQ(y[i], y0[i]) << i;
        } else {
            EXPECT_LT(std::fabs(y[i]), 1.0) << i;
        }
    }
}

struct DegenerateCase {
    const char *name;
    int passes, first, last;
};

class DegenerateRange : public testing::TestWithParam<DegenerateCase> {};

TEST_P(DegenerateRange, changesNothing) {
    // The y values are jagged, so a pass that did run would show up in the exact comparison.
    std::vector<double> x = {1, 2, 3, 4, 5}, y = {0, 5, -3, 8, 1}, y0 = y;
    const DegenerateCase &c = GetParam();
    SmoothCurve(x.data(), y.data(), static_cast<int16_t>(c.passes), static_cast<int16_t>(c.first),
                static_cast<int16_t>(c.last));
    EXPECT_EQ(y, y0);
}

// In belowZeroTwoPoints the range -7 to 1 holds only two existing points, 0 and 1, so it must
// behave like twoPoints.
INSTANTIATE_TEST_SUITE_P(Cases, DegenerateRange,
                         testing::Values(DegenerateCase{"onePoint", 3, 2, 2},
                                         DegenerateCase{"twoPoints", 3, 2, 3},
                                         DegenerateCase{"noPasses", 0, 0, 4},
                                         DegenerateCase{"negativePasses", -4, 0, 4},
                                         DegenerateCase{"reversed", 3, 4, 0},
                                         DegenerateCase{"belowZeroTwoPoints", 3, -7, 1}),
                         [](const auto &info) { return info.param.name; });

// Equal abscissae give gaps of zero and 8999 after 9001 a negative one; dividing by such a gap
// could yield infinity or NaN. Only finiteness is required, no particular values.
TEST(SmoothCurve, repeatedAndUnorderedAbscissaeGiveFiniteValues) {
    std::vector<double> x = {9000, 9000, 9000, 9001, 8999, 9002, 9002}, y = {1, 2, 3, 4, 5, 6, 7};
    SmoothCurve(x.data(), y.data(), 4, 0, 6);
    for (double v : y)
        EXPECT_TRUE(std::isfinite(v));
}

} // namespace
