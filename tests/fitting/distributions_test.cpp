// The distribution functions of the χ² test and the F-test against closed forms and tables.
#include "fitting/distributions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orven {
namespace {

TEST(NormalDistribution, MatchesTheErrorFunctionAcrossItsRange) {
    for (double a : {0.0, 1.0, -1.0, 1.96, 3.0, -3.0, 5.5, -6.0, 6.9})
        EXPECT_NEAR(NormalDistribution(a), 0.5 * (1 + std::erf(a / std::sqrt(2.0))), 1e-9) << a;
}

TEST(NormalDistribution, IsOneFarAboveAndZeroFarBelow) {
    EXPECT_EQ(NormalDistribution(7.5), 1);
    EXPECT_EQ(NormalDistribution(40), 1);
    // The series would return rounding noise far below zero.
    EXPECT_EQ(NormalDistribution(-7.5), 0);
    EXPECT_EQ(NormalDistribution(-40), 0);
}

// Closed forms of Q(x | ν) for small ν.
double closedForm(double x, int nu) {
    switch (nu) {
    case 1:
        return std::erfc(std::sqrt(x / 2));
    case 2:
        return std::exp(-x / 2);
    case 3:
        return std::erfc(std::sqrt(x / 2)) + std::sqrt(2 * x / M_PI) * std::exp(-x / 2);
    case 4:
        return std::exp(-x / 2) * (1 + x / 2);
    default:
        return std::exp(-x / 2) * (1 + x / 2 + x * x / 8);
    }
}

TEST(Chi2UpperTail, IsExactForWholeDegreesOfFreedom) {
    for (int nu : {1, 2, 3, 4, 6})
        for (double x : {0.01, 0.5, 1.0, 2.0, 7.3, 20.0, 60.0})
            EXPECT_NEAR(Chi2UpperTail(x, nu), closedForm(x, nu), 2e-9) << nu << " " << x;
}

TEST(Chi2UpperTail, IsOneAtZeroAndVanishesFarOut) {
    EXPECT_EQ(Chi2UpperTail(0, 5), 1);
    EXPECT_EQ(Chi2UpperTail(-1, 5), 1);
    EXPECT_LT(Chi2UpperTail(5000, 7), 1e-300);
}

struct Quantile {
    int nu;
    double level;
    double chi2;
};

TEST(CriticalChi2, GivesTheTabulatedQuantiles) {
    const Quantile table[] = {
        {1, 0.682689492, 1.0}, // one standard deviation
        {2, 0.632, 1.9993443}, // −2 ln(1 − level)
        {10, 0.95, 18.307038}, {100, 0.95, 124.342113},
        {3500, 0.632, 3527.6}, // beyond the 3000 where Q used to be cut to 0
    };
    for (const Quantile &q : table) {
        const double x = CriticalChi2(q.nu, q.level);
        EXPECT_NEAR(x, q.chi2, q.nu < 1000 ? 1e-4 : 0.5) << q.nu;
        EXPECT_NEAR(1 - Chi2UpperTail(x, q.nu), q.level, 1e-5) << q.nu;
    }
}

TEST(CriticalChi2, EndsForLevelsThatCannotBeReached) {
    EXPECT_GT(CriticalChi2(4, 1.5), 100);
    EXPECT_EQ(CriticalChi2(0, 0.632), 0);
}

TEST(FUpperTail, IsTheExactTailOfTheFDistribution) {
    // Q_F from scipy.stats.f.sf.
    struct Case {
        double f;
        int a, b;
        double q;
    };
    const Case table[] = {{1, 1, 1, 0.5},
                          {3.3258, 5, 10, 0.05000140148269155},
                          {0.5, 3, 20, 0.6865186128364029},
                          {0, 2, 2, 1},
                          {-3, 2, 2, 1},
                          {10, 4, 40, 1.049041748046875e-05},
                          {2.5, 7, 3, 0.2424975282447001}};
    for (const Case &c : table)
        EXPECT_NEAR(FUpperTail(c.f, c.a, c.b) / c.q, 1, 1e-12) << c.f << " " << c.a << " " << c.b;
}

TEST(CriticalF, IsTheExactQuantile) {
    // The quantiles of scipy.stats.f.ppf; one denominator degree of freedom included, where an
    // approximation of the tail cannot reach the higher levels.
    struct Case {
        int a, b;
        double level, f;
    };
    const Case table[] = {{1, 10, 0.95, 4.9646027437307145}, {1, 1, 0.95, 161.44763879758827},
                          {1, 1, 0.99, 4052.1806954768217},  {5, 10, 0.95, 3.3258345304130112},
                          {3, 20, 0.99, 4.938193382310539},  {4, 12, 0.632, 1.1804026423497898},
                          {1, 2, 0.9999, 9998.500025002355}, {2, 23, 0.95, 3.422132207861178}};
    for (const Case &c : table) {
        EXPECT_NEAR(CriticalF(c.a, c.b, c.level) / c.f, 1, 1e-10)
            << c.a << " " << c.b << " " << c.level;
        EXPECT_NEAR(1 - FUpperTail(CriticalF(c.a, c.b, c.level), c.a, c.b), c.level, 1e-12);
    }
}

TEST(CriticalF, IsTooBigOnlyBeyondWhatTheFieldShows) {
    // F(0.9999; 1, 1) = 4.05e7 lies beyond 1e6; a level of 1 has no finite quantile.
    EXPECT_EQ(CriticalF(1, 1, 0.9999), -1);
    EXPECT_EQ(CriticalF(3, 5, 1), -1);
    EXPECT_GT(CriticalF(1, 1, 0.999), 0);
    EXPECT_EQ(CriticalF(3, 5, 0), 0);
}

} // namespace
} // namespace orven
