#include "curves.h"
#include "splines.h"
#include "tight_spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

using namespace splinetest;

namespace {

/// The smoothing spline at the data abscissae, through the caller's interface.
std::vector<double> smooth(float p, const std::vector<double> &x, const std::vector<double> &y,
                           const std::vector<double> &weights) {
    Pairs data = pairsOf(x, y);
    Pairs out = pairsOf(x, std::vector<double>(x.size(), -777));
    int16_t first = 0, last = static_cast<int16_t>(x.size()) - 1;
    SmoothingSpline(p, weights.data(), out.data(), &first, &last, data.data(), lastIndexOf(data),
                    -1);
    std::vector<double> result;
    for (std::size_t i = 0; i < x.size(); ++i)
        result.push_back(out[2 * i + 1]);
    return result;
}

double weightedDeviation(const std::vector<double> &y, const std::vector<double> &f,
                         const std::vector<double> &w) {
    double sum = 0;
    for (std::size_t i = 0; i < y.size(); ++i)
        sum += w[i] * (y[i] - f[i]) * (y[i] - f[i]);
    return sum;
}

/// A synthetic K-edge spectrum in eV: arctangent step at 8979 eV, white line, damped wiggles.
double edge(double e) {
    double step = 0.5 + std::atan((e - 8979) / 3) / M_PI;
    double whiteLine = 0.3 * std::exp(-std::pow((e - 8995) / 6, 2));
    double wiggles = 0.05 * std::sin((e - 8979) / 25) * std::exp(-(e - 8979) / 200);
    return 0.1 + step * (1 + wiggles) + whiteLine;
}
double preEdgePeak(double e) {
    return 0.08 * std::exp(-std::pow((e - 8972) / 1.5, 2));
}

struct NoisyData {
    std::vector<double> x, y, weights;
};

NoisyData noisyLine(int count, double dx) {
    NoisyData d;
    Noise noise(7, 0.2);
    for (int i = 0; i < count; ++i) {
        double x = 8900 + dx * i + 0.3 * std::sin(i);
        d.x.push_back(x);
        d.y.push_back(0.01 * (x - 8900) + std::sin(x / 7) + noise());
        d.weights.push_back(0.5 + (i % 3));
    }
    return d;
}

TEST(SmoothingSpline, zeroInterpolatesLikeInterpolateSpline) {
    NoisyData d = noisyLine(40, 2);
    std::vector<double> smoothed = smooth(0, d.x, d.y, d.weights);
    for (std::size_t i = 0; i < d.x.size(); ++i)
        EXPECT_NEAR(smoothed[i], d.y[i], 1e-12) << i;

    std::vector<double> between, expected(39, -777), got(39, -777);
    for (std::size_t i = 0; i + 1 < d.x.size(); ++i)
        between.push_back((d.x[i] + d.x[i + 1]) / 2);
    Pairs data = pairsOf(d.x, d.y), out = pairsOf(between, got);
    int16_t first = 0, last = 38;
    InterpolateSpline(between.data(), expected.data(), &first, &last, data.data(), 39, -1);
    SmoothingSpline(0, d.weights.data(), out.data(), &first, &last, data.data(), 39, -1);
    for (std::size_t i = 0; i < between.size(); ++i)
        EXPECT_NEAR(out[2 * i + 1], expected[i], 1e-10) << between[i];
}

TEST(SmoothingSpline, largeParameterGivesTheWeightedLeastSquaresLine) {
    NoisyData d = noisyLine(60, 1.5);
    double sw = 0, sx = 0, sy = 0;
    for (std::size_t i = 0; i < d.x.size(); ++i) {
        sw += d.weights[i];
        sx += d.weights[i] * d.x[i];
        sy += d.weights[i] * d.y[i];
    }
    double mx = sx / sw, my = sy / sw, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < d.x.size(); ++i) {
        sxx += d.weights[i] * (d.x[i] - mx) * (d.x[i] - mx);
        sxy += d.weights[i] * (d.x[i] - mx) * (d.y[i] - my);
    }
    std::vector<double> smoothed = smooth(1e6f, d.x, d.y, d.weights);
    for (std::size_t i = 0; i < d.x.size(); ++i)
        EXPECT_NEAR(smoothed[i], my + sxy / sxx * (d.x[i] - mx), 1e-9) << i;
}

struct BoundCase {
    int points;
    float p;
    bool shuffledWithRepeats; ///< pairs out of order, every fifth one given twice with other y
};

class DeviationBound : public testing::TestWithParam<BoundCase> {};

// The search for the curve stops once the deviation lies within a relative 1e-6 below p; it
// never ends above p. The sum here is taken over every pair as given, repeats included.
TEST_P(DeviationBound, isTheSumOfSquaresTheCurveLeaves) {
    const BoundCase &c = GetParam();
    NoisyData d = noisyLine(c.points, 1);
    std::vector<double> x = d.x, y = d.y, w = d.weights;
    if (c.shuffledWithRepeats) {
        for (std::size_t i = 0; i < d.x.size(); i += 5) {
            x.push_back(d.x[i]);
            y.push_back(d.y[i] + 0.3);
            w.push_back(1.5);
        }
        for (std::size_t i = 0; i + 7 < x.size(); i += 7) {
            std::swap(x[i], x[i + 3]);
            std::swap(y[i], y[i + 3]);
            std::swap(w[i], w[i + 3]);
        }
    }
    double deviation = weightedDeviation(y, smooth(c.p, x, y, w), w);
    constexpr double rounding = 1e-12;
    EXPECT_LE(deviation, c.p * (1 + rounding));
    EXPECT_GE(deviation, c.p * (1 - 1e-6 - rounding));
}

INSTANTIATE_TEST_SUITE_P(Parameters, DeviationBound,
                         testing::Values(BoundCase{200, 0.02f, false}, BoundCase{200, 0.1f, false},
                                         BoundCase{200, 1.0f, false}, BoundCase{200, 10.0f, false},
                                         BoundCase{200, 10.0f, true}, BoundCase{4000, 0.1f, false},
                                         BoundCase{4000, 100.0f, true},
                                         BoundCase{4000, 300.0f, false}));

struct TightCase {
    const char *name;
    NoisyData data;
    float p;
};

/// A spectrum on the grid of a long scan, and noisy lines with and without the coarse problems
/// that place the start of the search.
std::vector<TightCase> tightCases() {
    NoisyData scan;
    Noise noise(11, 0.005);
    for (int i = 0; i < 4001; ++i) {
        scan.x.push_back(8800 + 0.15 * i);
        scan.y.push_back(edge(scan.x.back()) + noise());
        scan.weights.push_back(1.0);
    }
    return {{"scan of 4001 points", scan, 0.1f},
            {"2000-point line", noisyLine(2000, 1), 30.0f},
            {"300-point line", noisyLine(300, 1), 1.0f}};
}

// The search stops at a deviation within a relative 1e-6 of p instead of iterating to the
// precision of the arithmetic. Its curve differs from the tightly converged one nowhere by more
// than 1e-5 of the largest deviation of the data from that curve (it does by some 2e-6 here),
// which is far below anything a drawing of the curve can show.
TEST(SmoothingSpline, fastSearchStaysCloseToTheTightlyConvergedCurve) {
    for (const TightCase &c : tightCases()) {
        const NoisyData &d = c.data;
        std::vector<double> fast = smooth(c.p, d.x, d.y, d.weights);
        TightSpline tight = tightSmoothingSpline(d.x, d.y, d.weights, c.p);
        ASSERT_TRUE(tight.converged) << c.name;
        double difference = 0, deviation = 0;
        for (std::size_t i = 0; i < d.x.size(); ++i) {
            difference = std::max(difference, std::fabs(fast[i] - tight.values[i]));
            deviation = std::max(deviation, std::fabs(d.y[i] - tight.values[i]));
        }
        EXPECT_LE(difference, 1e-5 * deviation) << c.name;
    }
}

// The storage that calls keep for the next ones carries nothing over: a curve is the same
// after a call with more and with fewer points, and on a thread of its own.
TEST(SmoothingSpline, resultDoesNotDependOnEarlierCalls) {
    NoisyData many = noisyLine(3000, 1), few = noisyLine(400, 1.5);
    std::vector<double> first = smooth(5.0f, many.x, many.y, many.weights);
    std::vector<double> fewAfterMany = smooth(0.5f, few.x, few.y, few.weights);
    EXPECT_EQ(smooth(5.0f, many.x, many.y, many.weights), first);
    std::vector<double> fewAlone;
    std::thread([&] { fewAlone = smooth(0.5f, few.x, few.y, few.weights); }).join();
    EXPECT_EQ(fewAfterMany, fewAlone);
}

TEST(SmoothingSpline, theUnitOfTheAbscissaeDoesNotMatter) {
    NoisyData d = noisyLine(120, 0.5);
    std::vector<double> kev;
    for (double x : d.x)
        kev.push_back(x / 1000);
    std::vector<double> inEv = smooth(0.3f, d.x, d.y, d.weights);
    std::vector<double> inKev = smooth(0.3f, kev, d.y, d.weights);
    for (std::size_t i = 0; i < d.x.size(); ++i)
        EXPECT_NEAR(inEv[i], inKev[i], 1e-7) << i;
}

/// The y of the smoothing spline through `data` (weights 1.0) at `at`.
std::vector<double> baseLine(float p, const std::vector<double> &dataX,
                             const std::vector<double> &dataY, const std::vector<double> &at) {
    Pairs data = pairsOf(dataX, dataY);
    std::vector<double> weights(dataX.size(), 1.0);
    Pairs out = pairsOf(at, std::vector<double>(at.size(), 0));
    int16_t first = 0, last = static_cast<int16_t>(at.size()) - 1;
    SmoothingSpline(p, weights.data(), out.data(), &first, &last, data.data(), lastIndexOf(data),
                    -1);
    std::vector<double> y;
    for (std::size_t i = 0; i < at.size(); ++i)
        y.push_back(out[2 * i + 1]);
    return y;
}

/// Total up-and-down travel of a curve: noise that a line follows shows up here.
double variationOf(const std::vector<double> &y) {
    double sum = 0;
    for (std::size_t i = 1; i < y.size(); ++i)
        sum += std::fabs(y[i] - y[i - 1]);
    return sum;
}

// The base line through a 500-point spectrum with the default parameter 0.1 and the pre-edge peak
// left out, as the program draws it: smooth (it travels up and down no more than the noise-free
// curve), yet following the edge and passing under the peak.
TEST(SmoothingSpline, defaultParameterDrawsASmoothBaseLineThroughASpectrum) {
    Noise noise(2024, 0.005);
    std::vector<double> energy, mu, clean, keptE, keptMu;
    for (int i = 0; i < 500; ++i) {
        double e = 8900 + i;
        energy.push_back(e);
        clean.push_back(edge(e));
        mu.push_back(edge(e) + preEdgePeak(e) + noise());
        if (e < 8960 || e > 8970) {
            keptE.push_back(e);
            keptMu.push_back(mu.back());
        }
    }
    std::vector<double> base = baseLine(0.1f, keptE, keptMu, energy);

    ASSERT_GT(variationOf(mu), 2 * variationOf(clean)) << "the fixture must be noisy";
    EXPECT_LE(variationOf(base), variationOf(clean));
    EXPECT_LT(rms(base, clean), 0.02);
    double deviation = 0;
    for (int i = 0; i < 500; ++i) {
        bool underPeak = energy[i] >= 8960 && energy[i] <= 8970;
        EXPECT_NEAR(base[i], clean[i], underPeak ? 0.05 : 0.1) << energy[i];
        if (!underPeak)
            deviation += (mu[i] - base[i]) * (mu[i] - base[i]);
    }
    EXPECT_NEAR(deviation, 0.1, 1e-6);
}

TEST(SmoothingSpline, defaultParameterPassesUnderTheMeasuredPreEdgePeak) {
    std::ifstream file(ORVEN_SHARED_DATA "/xas/V2O5.xdi");
    if (!file)
        GTEST_SKIP() << "shared data not found: " ORVEN_SHARED_DATA "/xas/V2O5.xdi";
    std::vector<double> energy, mu, keptE, keptMu;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        double e, time, i0, i1;
        if (line.empty() || line[0] == '#' || !(fields >> e >> time >> i0 >> i1))
            continue;
        energy.push_back(e);
        mu.push_back(std::log(i0 / i1));
        if (e < 5466 || e > 5475) {
            keptE.push_back(e);
            keptMu.push_back(mu.back());
        }
    }
    ASSERT_GT(energy.size(), 500u);
    std::vector<double> base = baseLine(0.1f, keptE, keptMu, energy);

    std::size_t peak = energy.size();
    for (std::size_t i = 0; i < energy.size(); ++i)
        if (energy[i] >= 5466 && energy[i] <= 5475 && (peak == energy.size() || mu[i] > mu[peak]))
            peak = i;
    ASSERT_LT(peak, energy.size());
    EXPECT_GT(mu[peak] - base[peak], 0.6) << "the peak stands above the base line";
    double deviation = 0;
    for (std::size_t i = 0; i < energy.size(); ++i)
        if (energy[i] < 5466 || energy[i] > 5475)
            deviation += (mu[i] - base[i]) * (mu[i] - base[i]);
    EXPECT_NEAR(deviation, 0.1, 1e-6);
}

TEST(SmoothingSpline, fewPairsGiveTheirConstantOrLine) {
    struct Case {
        Pairs data;
        double intercept, slope;
    };
    for (const Case &c : {Case{{9000, 2}, 2, 0}, Case{{9000, 2, 9010, 4}, 2 - 0.2 * 9000, 0.2}}) {
        std::vector<double> weights(2, 1.0);
        Pairs out = {8990, -777, 9005, -777, 9020, -777};
        int16_t first = 0, last = 2;
        SmoothingSpline(0.1f, weights.data(), out.data(), &first, &last, c.data.data(),
                        lastIndexOf(c.data), -1);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(out[2 * i + 1], c.intercept + c.slope * out[2 * i], 1e-9);
    }
}

TEST(SmoothingSpline, writesOnlyTheYOfTheRange) {
    NoisyData d = noisyLine(30, 1);
    Pairs data = pairsOf(d.x, d.y);
    Pairs out = pairsOf(d.x, std::vector<double>(d.x.size(), -777)), before = out;
    int16_t first = 5, last = 20;
    SmoothingSpline(0.5f, d.weights.data(), out.data(), &first, &last, data.data(), 29, -1);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(last, 20);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(out[2 * i], before[2 * i]);
        if (i < first || i > last) {
            EXPECT_EQ(out[2 * i + 1], -777) << i;
        } else {
            EXPECT_TRUE(std::isfinite(out[2 * i + 1])) << i;
        }
    }
}

TEST(SmoothingSpline, zeroWeightLeavesAPairOut) {
    NoisyData d = noisyLine(50, 1);
    std::vector<double> x = d.x, y = d.y, w = d.weights;
    x.insert(x.begin() + 20, (x[19] + x[20]) / 2);
    y.insert(y.begin() + 20, 1e6);
    w.insert(w.begin() + 20, 0.0);
    std::vector<double> without = smooth(0.4f, d.x, d.y, d.weights);
    std::vector<double> with = smooth(0.4f, x, y, w);
    with.erase(with.begin() + 20);
    for (std::size_t i = 0; i < without.size(); ++i)
        EXPECT_NEAR(with[i], without[i], 1e-9) << i;
}

} // namespace
