/*
 * Checks the first and second derivatives of mu, and the derivative of the reference curve,
 * against slopes known in closed form. Derivatives reads Energy and Mu between Params.WorkFirst
 * and WorkLast and fills MuDer, MuDer2 and their largest magnitudes; RefDerivative works on
 * RefCurve over EnergyRaw and fills RefCurveDer. Where a test must tell written elements from
 * untouched ones, it first fills the arrays with a marker value.
 */
#include "processing/derivatives.h"

#include "processing_fixture.h"

#include <cmath>
#include <random>

using namespace orven;
using namespace orven::testing;

namespace {

// mu = a·E² + b·E on an even grid: central differences are exact, 2aE + b.
constexpr double A = 0.25, B = -3;
double quadratic(double e) {
    return A * e * e + B * e;
}

} // namespace

// The fixture shares its name with the function under test, so inside a TEST_F body a bare
// Derivatives means this class; the calls need the orven:: prefix.
class Derivatives : public ProcessingTest {};

TEST_F(Derivatives, CentralDifferencesWithTheRangeEndsCopiedAndZero) {
    auto s = MakeSpectrum(EvenEnergies(100, 0.5, 40), quadratic);
    s->Params.WorkFirst = 5;
    s->Params.WorkLast = 30;
    // The first derivative here starts at 47 and the second lies between 0 and 0.5, so a remaining
    // -7 can only be an element that was not written.
    s->MuDer->fill(-7);
    s->MuDer2->fill(-7);
    orven::Derivatives(*s);
    const Curve &e = *s->Energy, &d = *s->MuDer, &d2 = *s->MuDer2;
    for (int i = 6; i <= 29; ++i)
        EXPECT_NEAR(d[i], 2 * A * e[i] + B, 1e-9) << i;
    EXPECT_EQ(d[5], d[6]);
    EXPECT_EQ(d[30], d[29]);
    // The second derivative comes from the unsmoothed first one, whose copied ends halve it next
    // to them.
    for (int i = 7; i <= 28; ++i)
        EXPECT_NEAR(d2[i], 2 * A, 1e-9) << i;
    // With d[5] a copy of d[6], the quotient at index 6 is (48.75 − 48.5) / 1 eV = 0.25, half the
    // true 0.5.
    EXPECT_NEAR(d2[6], A, 1e-9);
    EXPECT_NEAR(d2[29], A, 1e-9);
    EXPECT_EQ(d2[5], 0);
    EXPECT_EQ(d2[30], 0);
    for (int i : {0, 4, 31, 39, 4000}) {
        EXPECT_EQ(d[i], -7) << "outside the processed range: untouched, " << i;
        EXPECT_EQ(d2[i], -7) << i;
    }
    EXPECT_NEAR(s->MaxAbsDer, std::abs(2 * A * e[29] + B), 1e-9) << "the copied last value";
    EXPECT_NEAR(s->MaxAbsDer2, 2 * A, 1e-9);
}

TEST_F(Derivatives, MaximaAreMagnitudes) {
    // The slopes are negative throughout, so a signed maximum would give -4, the slope at E = 2,
    // instead of 38.
    auto s = MakeSpectrum(EvenEnergies(1, 1, 20), [](double e) { return -e * e; });
    orven::Derivatives(*s);
    EXPECT_NEAR(s->MaxAbsDer, 2 * 19, 1e-9) << "|-2E| at E = 19, copied to the last point";
    EXPECT_NEAR(s->MaxAbsDer2, 2, 1e-9);
}

TEST_F(Derivatives, SinglePointRangeLeavesTheArraysUntouched) {
    auto s = MakeSpectrum(EvenEnergies(100, 0.5, 40), quadratic);
    // One point offers no neighbour for a quotient, so the old contents and the old maximum have
    // to survive.
    s->Params.WorkFirst = s->Params.WorkLast = 10;
    s->MuDer->fill(3);
    s->MuDer2->fill(4);
    s->MaxAbsDer = s->MaxAbsDer2 = 9;
    orven::Derivatives(*s);
    EXPECT_EQ((*s->MuDer)[10], 3);
    EXPECT_EQ((*s->MuDer2)[10], 4);
    EXPECT_EQ(s->MaxAbsDer, 9);
}

TEST_F(Derivatives, TwoPointRangeGetsItsOneQuotient) {
    auto s = MakeSpectrum({10, 12}, [](double e) { return 3 * e; });
    s->MuDer->fill(-1);
    orven::Derivatives(*s);
    EXPECT_EQ((*s->MuDer)[0], 3);
    EXPECT_EQ((*s->MuDer)[1], 3);
    EXPECT_EQ((*s->MuDer2)[0], 0);
    EXPECT_EQ((*s->MuDer2)[1], 0);
}

TEST_F(Derivatives, SmoothingPassesReduceTheNoiseOfBothDerivatives) {
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 0.01);
    // The noise is drawn once, while mu is built, so both runs below differentiate the same noisy
    // curve and differ in the number of passes alone.
    auto s = MakeSpectrum(EvenEnergies(100, 0.5, 400),
                          [&](double e) { return quadratic(e) + noise(random); });
    auto deviation = [&](int passes) {
        s->Params.SmoothMuDer = static_cast<int16_t>(passes);
        orven::Derivatives(*s);
        double first = 0, second = 0;
        // Twenty points at either end are left out, which keeps the copied and zeroed range ends
        // from outweighing the noise.
        for (int i = 20; i < 380; ++i) {
            first += std::pow((*s->MuDer)[i] - (2 * A * (*s->Energy)[i] + B), 2);
            second += std::pow((*s->MuDer2)[i] - 2 * A, 2);
        }
        return std::make_pair(first, second);
    };
    auto [plain1, plain2] = deviation(0);
    auto [smooth1, smooth2] = deviation(5);
    EXPECT_LT(smooth1, plain1 / 4);
    EXPECT_LT(smooth2, plain2 / 4);
}

TEST_F(Derivatives, ReferenceDerivativeIsABackwardDifferenceOverTheCalibratedEnergies) {
    auto s = MakeSpectrum(EvenEnergies(100, 2, 30), quadratic);
    EXPECT_FALSE(s->RefCurveDer);
    RefDerivative(*s);
    EXPECT_FALSE(s->RefCurveDer) << "no reference curve: nothing to derive";
    s->RefCurve.emplace(ZeroCurve());
    for (int i = 0; i < 30; ++i)
        (*s->RefCurve)[i] = quadratic((*s->EnergyRaw)[i]);
    RefDerivative(*s);
    ASSERT_TRUE(s->RefCurveDer);
    // A backward quotient of the quadratic is its slope midway between two points: for 100 and 102
    // eV, 0.25 · 202 − 3 = 47.5.
    for (int i = 1; i < 30; ++i)
        EXPECT_NEAR((*s->RefCurveDer)[i], A * ((*s->EnergyRaw)[i] + (*s->EnergyRaw)[i - 1]) + B,
                    1e-9)
            << i;
    EXPECT_EQ((*s->RefCurveDer)[0], (*s->RefCurveDer)[1]);
}

TEST_F(Derivatives, ReferenceDerivativeIsSmoothedOverTheMeasuredPointsOnly) {
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0, 0.05);
    auto s = MakeSpectrum(EvenEnergies(100, 2, 300), quadratic);
    s->RefCurve.emplace(ZeroCurve());
    for (int i = 0; i < 300; ++i)
        (*s->RefCurve)[i] = 5 * (*s->EnergyRaw)[i] + noise(random);
    auto deviation = [&](int passes) {
        s->Params.SmoothRefDer = static_cast<int16_t>(passes);
        // The -1 just past the data also guards the smoothing: averaged into the last point, it
        // would add an error far above the noise sum, roughly 300 · 0.00125 = 0.375 without
        // smoothing.
        s->RefCurveDer.emplace(ZeroCurve()).fill(-1);
        RefDerivative(*s);
        double sum = 0;
        for (int i = 0; i < 300; ++i)
            sum += std::pow((*s->RefCurveDer)[i] - 5, 2);
        EXPECT_EQ((*s->RefCurveDer)[300], -1) << "beyond the last point nothing is written";
        return sum;
    };
    EXPECT_LT(deviation(4), deviation(0) / 4);
}
