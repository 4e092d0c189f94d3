/*
 * Checks PowerFit, which fits a sum of integer powers of x to pairs stored flat as x, y, x, y. The
 * coefficient array works both ways: on entry 1.0 marks a power to fit, on return the same slot
 * holds its coefficient. Most tests go through fit(), and judge the result by known coefficients,
 * by the residual or by the model's values at the data, depending on whether the data determine
 * the coefficients.
 */
#include "curves.h"
#include "splines.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <string>

using namespace splinetest;

namespace {

using Coefficients = std::array<double, 11>; // powers 5 ... -5

// Coefficients run from high to low power: 5 is at index 0, 0 at index 5 and -5 at index 10.
// Nothing checks the range, so a power outside -5 to 5 would index past the array.
int indexOf(int power) {
    return 5 - power;
}

/// Marks as the background switches of a spectrum: character k is the flag of power k - 6.
Coefficients marksFromSwitches(const std::string &switches) {
    Coefficients c{};
    // The switches ascend in power while the array descends, so the order is reversed here:
    // "01100000000" has k = 2 and 3 set, powers -4 and -3, which land at indices 9 and 8. The
    // string needs at least 11 characters.
    for (int k = 1; k <= 11; ++k)
        c[indexOf(k - 6)] = switches[k - 1] == '1' ? 1.0 : 0.0;
    return c;
}

double sumOfPowers(const std::map<int, double> &terms, double x) {
    double y = 0;
    for (auto [power, coefficient] : terms)
        y += coefficient * std::pow(x, power);
    return y;
}

Pairs sampled(const std::map<int, double> &terms, double from, double to, double step) {
    Pairs p;
    // The 1e-9 keeps the end point when the rounding of repeated additions carries x slightly past
    // it. A step that does not divide the range stops short: 8800 to 8950 by 7.3 ends near 8946.
    for (double x = from; x <= to + 1e-9; x += step) {
        p.push_back(x);
        p.push_back(sumOfPowers(terms, x));
    }
    return p;
}

// Takes the marks by value because PowerFit overwrites them; the caller's array stays usable.
Coefficients fit(const Pairs &pairs, Coefficients c) {
    PowerFit(pairs.data(), 0, lastIndexOf(pairs), -5, 5, c.data());
    return c;
}

struct RecoveryCase {
    const char *name;
    std::map<int, double> terms;
    double from, to, step;
    double tolerance; // relative, per coefficient
};

class PowerSumRecovered : public testing::TestWithParam<RecoveryCase> {};

TEST_P(PowerSumRecovered, withEveryOtherCoefficientZero) {
    const RecoveryCase &c = GetParam();
    Coefficients marks{};
    for (auto [power, coefficient] : c.terms)
        marks[indexOf(power)] = 1.0;
    Coefficients got = fit(sampled(c.terms, c.from, c.to, c.step), marks);
    for (int power = -5; power <= 5; ++power) {
        auto term = c.terms.find(power);
        if (term == c.terms.end()) {
            // Compared exactly: a power that was not marked must come back as zero, not as a small
            // rounding remainder.
            EXPECT_EQ(got[indexOf(power)], 0.0) << "power " << power;
        } else {
            // The tolerance scales with the coefficient, since the cases range from 2e-21 to 3e19
            // and no single absolute bound would suit both.
            EXPECT_NEAR(got[indexOf(power)], term->second, c.tolerance * std::fabs(term->second))
                << "power " << power;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PowerSumRecovered,
    testing::Values(
        // The default pre-edge background of a K edge near 8979 eV.
        RecoveryCase{"minus4minus3", {{-4, 1.2e15}, {-3, -3.4e11}}, 8800, 8950, 1, 1e-9},
        RecoveryCase{"minus4minus3Uneven", {{-4, 2.5e15}, {-3, 1e11}}, 8800, 8950, 7.3, 1e-9},
        RecoveryCase{"extremePowers", {{-5, 3e19}, {5, 2e-21}}, 8800, 9400, 2, 1e-9},
        RecoveryCase{"constantAndLine", {{0, 0.4}, {1, 2e-5}}, 9800, 10200, 1, 1e-9},
        RecoveryCase{"mixed", {{-2, 5.0}, {0, 1.0}, {2, -0.003}, {3, 1e-5}}, 1, 100, 0.5, 1e-9}),
    [](const auto &info) { return info.param.name; });

TEST(PowerFit, defaultBackgroundSwitchesFitOnlyTheirPowers) {
    Noise noise(11, 0.002);
    Pairs pairs;
    for (double e = 8800; e <= 8950; e += 1) {
        pairs.push_back(e);
        pairs.push_back(0.3 + 1e-5 * (e - 8800) + noise());
    }
    Coefficients got = fit(pairs, marksFromSwitches("01100000000"));
    for (int power = -5; power <= 5; ++power) {
        // The data are a noisy line, not a sum of these two powers, so there is no exact value to
        // expect, only which entries are filled.
        if (power == -4 || power == -3) {
            EXPECT_NE(got[indexOf(power)], 0.0) << power;
        } else {
            EXPECT_EQ(got[indexOf(power)], 0.0) << power;
        }
    }
}

// The residual of a least-squares fit is orthogonal to every fitted power.
TEST(PowerFit, noisyFitIsTheLeastSquaresFit) {
    Noise noise(5, 0.01);
    Pairs pairs;
    for (double e = 8700; e <= 9000; e += 1.5) {
        pairs.push_back(e);
        pairs.push_back(0.5 + std::sin(e / 40) * 0.05 + noise());
    }
    std::vector<int> powers = {-4, -3, -1, 0};
    Coefficients marks{};
    for (int p : powers)
        marks[indexOf(p)] = 1.0;
    Coefficients c = fit(pairs, marks);
    for (int p : powers) {
        double dot = 0, basisNorm = 0, residualNorm = 0;
        for (std::size_t i = 0; i < pairs.size() / 2; ++i) {
            double x = pairs[2 * i], model = 0;
            for (int q : powers)
                model += c[indexOf(q)] * std::pow(x, q);
            double r = pairs[2 * i + 1] - model;
            dot += r * std::pow(x, p);
            basisNorm += std::pow(x, 2 * p);
            residualNorm += r * r;
        }
        // Dividing by both norms gives the cosine of the angle between residual and power. Without
        // it the limit would mean nothing across powers, as x^-4 is only about 1e-16 here.
        EXPECT_LT(std::fabs(dot) / std::sqrt(basisNorm * residualNorm), 1e-6) << "power " << p;
    }
}

// One or two pairs cannot determine three coefficients, so the test compares the model's values at
// the data instead of the coefficients.
TEST(PowerFit, fewerPairsThanPowersStillPassesThroughThem) {
    for (const Pairs &pairs : {Pairs{9000, 0.7}, Pairs{9000, 0.7, 9010, 0.9}}) {
        Coefficients marks{};
        for (int p : {-4, -3, 0})
            marks[indexOf(p)] = 1.0;
        Coefficients c = fit(pairs, marks);
        for (std::size_t i = 0; i < pairs.size() / 2; ++i) {
            double x = pairs[2 * i], model = 0;
            for (int p = -5; p <= 5; ++p)
                model += c[indexOf(p)] * std::pow(x, p);
            EXPECT_NEAR(model, pairs[2 * i + 1], 1e-12) << x;
        }
    }
}

TEST(PowerFit, withoutUsablePairsEveryCoefficientIsZero) {
    const double nan = std::nan("");
    // Each pair has a NaN, one in x and the other in y, so neither can be used. The marks must
    // still be replaced by zeros, or a caller would read 1.0 as a coefficient.
    Pairs bad = {nan, 1, 9000, nan};
    Coefficients marks = marksFromSwitches("01100000000");
    Coefficients c = marks;
    PowerFit(bad.data(), 0, 1, -5, 5, c.data());
    EXPECT_EQ(c, Coefficients{});
    // The call above overwrote the marks, so they are set again before the empty range, first 1
    // and last 0.
    c = marks;
    PowerFit(bad.data(), 1, 0, -5, 5, c.data());
    EXPECT_EQ(c, Coefficients{});
}

// The other pairs lie on the same curve, for example 2 + 3/2 = 3.5 at x = 2, so an exact fit
// exists. std::pow(0, -1) is infinite and would spoil the sums if it were used.
TEST(PowerFit, aPairAtZeroCountsOnlyForPowerZero) {
    // y = 2 + 3/x on x > 0 and y(0) = 2: at x = 0 the power -1 contributes nothing.
    Pairs pairs = {0, 2, 1, 5, 2, 3.5, 4, 2.75};
    Coefficients marks{};
    marks[indexOf(-1)] = marks[indexOf(0)] = 1.0;
    Coefficients c = fit(pairs, marks);
    EXPECT_NEAR(c[indexOf(0)], 2, 1e-12);
    EXPECT_NEAR(c[indexOf(-1)], 3, 1e-12);
}

} // namespace
