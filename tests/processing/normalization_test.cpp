/*
 * Checks the scaling of mu by a divisor taken from the post-edge mean, from the value at one
 * energy or from the maximum. NormalizeMu changes Mu in place, and ConvOfDeconvWork with it, over
 * the processed range; Normalize does the same for a curve passed in, such as a fit. If the
 * background is still in mu, just the part above Preedge is scaled. A negative Params.Normalize
 * means off, and a divisor too small to use leaves the curve as it is.
 */
#include "processing/normalization.h"

#include "processing_fixture.h"

using namespace orven;
using namespace orven::testing;

namespace {

// A step of height 3 at 9000 eV on a sloping background, on E = 8900 … 9100 in 1 eV steps.
double background(double e) {
    return 0.2 + 1e-4 * (e - 8900);
}
// Zero below 9000, 3 at the step and 4 at 9100, so the maximum is the last point and every mode
// has a different divisor.
double jump(double e) {
    return e < 9000 ? 0 : 3 + 0.01 * (e - 9000);
}

// Preedge is filled in both cases; vis_preedge_subtr tells the normalization whether Mu still
// contains it.
std::unique_ptr<Spectrum> stepSpectrum(int16_t mode, bool subtracted) {
    auto s = MakeSpectrum(EvenEnergies(8900, 1, 201), [subtracted](double e) {
        return subtracted ? jump(e) : background(e) + jump(e);
    });
    for (int i = 0; i <= 200; ++i)
        (*s->Preedge)[i] = background((*s->Energy)[i]);
    SpectrumParams &p = s->Params;
    p.Normalize = mode;
    p.vis_preedge_subtr = subtracted;
    p.NormalizePostBegE = 9050;
    p.NormalizePostEndE = 9070;
    p.NormalizeAtE = 9030.5;
    return s;
}

} // namespace

TEST(Normalization, EveryModeOnTheSubtractedCurve) {
    struct Case {
        int16_t mode;
        double atE;
        double divisor;
    };
    // On a straight line the mean over 9050 … 9070 equals the value at 9060, 3.6. The row for 9150
    // continues the line past the data to 4.5.
    const Case cases[] = {
        {NormalizePostEdge, 0, 3 + 0.01 * 60},     // mean of 9050 … 9070
        {NormalizeAtEnergy, 9030.5, 3.305},        // between 9030 and 9031
        {NormalizeAtEnergy, 9000, 3.0},            // exactly on a point
        {NormalizeAtEnergy, 9150, 3 + 0.01 * 150}, // extrapolated beyond the last point
        {NormalizeMaximum, 0, 4.0},                // the value at 9100
    };
    for (const Case &c : cases) {
        auto s = stepSpectrum(c.mode, true);
        s->Params.NormalizeAtE = c.atE;
        // NormalizeMu overwrites Mu, so the values to divide have to be copied first.
        Curve mu = *s->Mu;
        NormalizeMu(*s);
        for (int i : {0, 100, 150, 200})
            EXPECT_NEAR((*s->Mu)[i], mu[i] / c.divisor, 1e-12)
                << c.mode << " " << c.atE << " " << i;
    }
}

TEST(Normalization, PostEdgeRegionIndicesFollowItsEnergies) {
    auto s = stepSpectrum(NormalizePostEdge, true);
    NormalizeMu(*s);
    // In 1 eV steps from 8900, 9050 is index 150 and 9070 index 170.
    EXPECT_EQ(s->Params.PostedgeFirst, 150);
    EXPECT_EQ(s->Params.PostedgeLast, 170);
}

TEST(Normalization, ExtrapolatesBelowTheFirstPoint) {
    auto s = MakeSpectrum(EvenEnergies(100, 1, 11), [](double e) { return 2 * e; });
    s->Params.Normalize = NormalizeAtEnergy;
    s->Params.NormalizeAtE = 50;
    NormalizeMu(*s);
    EXPECT_NEAR((*s->Mu)[5], 210.0 / 100, 1e-12) << "divided by the line's value 100 at 50 eV";
}

TEST(Normalization, AtAnEnergyBelowOneOrWithATinyValueChangesNothing) {
    for (double atE : {0.5, -3.0}) {
        auto s = stepSpectrum(NormalizeAtEnergy, true);
        s->Params.NormalizeAtE = atE;
        Curve mu = *s->Mu;
        NormalizeMu(*s);
        EXPECT_EQ(*s->Mu, mu) << atE;
    }
    auto s = stepSpectrum(NormalizeAtEnergy, true);
    s->Params.NormalizeAtE = 8950; // on the flat zero below the step
    Curve mu = *s->Mu;
    NormalizeMu(*s);
    EXPECT_EQ(*s->Mu, mu) << "a divisor below 1e-6 counts as 1";
}

TEST(Normalization, ZeroDivisorLeavesTheCurveUnchanged) {
    for (int16_t mode : {NormalizePostEdge, NormalizeMaximum}) {
        // The curve is zero from 105 on, so both the mean over 106 … 110 and the maximum are zero,
        // and dividing by either would give infinities or NaN.
        auto s = MakeSpectrum(EvenEnergies(100, 1, 11), [](double e) { return e < 105 ? -1 : 0; });
        s->Params.Normalize = mode;
        s->Params.NormalizePostBegE = 106;
        s->Params.NormalizePostEndE = 110;
        Curve mu = *s->Mu;
        NormalizeMu(*s);
        EXPECT_EQ(*s->Mu, mu) << "no infinities, mode " << mode;
    }
}

TEST(Normalization, WithTheBackgroundKeptTheJumpAboveItBecomesOne) {
    for (int16_t mode : {NormalizePostEdge, NormalizeAtEnergy, NormalizeMaximum}) {
        auto s = stepSpectrum(mode, false);
        s->ConvOfDeconvWork.emplace(*s->Mu);
        Curve preedge = *s->Preedge;
        // The same step without background serves as the reference. In maximum mode at 9100, 0.22
        // + 4 becomes 0.22 + 4 / 4 = 1.22.
        auto sub = stepSpectrum(mode, true);
        NormalizeMu(*sub);
        NormalizeMu(*s);
        EXPECT_EQ(*s->Preedge, preedge) << "the background itself stays";
        for (int i = 0; i <= 200; i += 10) {
            EXPECT_NEAR((*s->Mu)[i], preedge[i] + (*sub->Mu)[i], 1e-12) << mode << " " << i;
            EXPECT_EQ((*s->ConvOfDeconvWork)[i], (*s->Mu)[i]) << "the convolved copy alike";
        }
    }
}

TEST(Normalization, FittedCurveIsDividedByItsOwnDivisorEvenWithTheBackgroundKept) {
    // The fit normalizes by its own kind, FitNormalize, here with the spectrum's switched off.
    auto s = stepSpectrum(-NormalizeMaximum, false);
    s->Params.FitNormalize = NormalizeMaximum;
    Curve fit = *s->Mu;
    double maximum = fit[200];
    // The last argument selects FitNormalize. The divisor is the whole maximum, 4.22, so 3.21 at
    // 9000 becomes about 0.76; scaling only the part above the background would give 0.21 + 3 / 4
    // = 0.96.
    Normalize(*s, fit, true);
    EXPECT_NEAR(fit[100], (*s->Mu)[100] / maximum, 1e-12);
}

TEST(Normalization, OffOrOutsideTheProcessedRangeNothingChanges) {
    auto s = stepSpectrum(-NormalizeMaximum, true);
    Curve mu = *s->Mu;
    NormalizeMu(*s);
    EXPECT_EQ(*s->Mu, mu);
    s->Params.Normalize = NormalizeMaximum;
    // The maximum is now sought up to index 180 only. There mu is 3.8 and becomes exactly 1, while
    // the larger values beyond neither count nor change.
    s->Params.WorkFirst = 20;
    s->Params.WorkLast = 180;
    NormalizeMu(*s);
    EXPECT_EQ((*s->Mu)[190], mu[190]);
    EXPECT_NEAR((*s->Mu)[180], 1, 1e-12);
}

TEST(Normalization, ChoosingAtEMovesAnEnergyOutsideTheLimitsToTheirMiddle) {
    SpectrumParams p;
    p.EMin = 8900;
    p.EMax = 9100;
    p.NormalizeAtE = 9029;
    // The return value tells whether the energy had to be moved: 9029 lies within the limits and
    // stays, 9100.5 goes to (8900 + 9100) / 2 = 9000.
    EXPECT_FALSE(ChooseNormalizeKind(p, NormalizeAtEnergy));
    EXPECT_EQ(p.Normalize, NormalizeAtEnergy);
    EXPECT_EQ(p.NormalizeAtE, 9029);
    p.NormalizeAtE = 9100.5;
    EXPECT_TRUE(ChooseNormalizeKind(p, NormalizeAtEnergy));
    EXPECT_EQ(p.NormalizeAtE, 9000);
    p.NormalizeAtE = 5;
    EXPECT_FALSE(ChooseNormalizeKind(p, NormalizeMaximum)) << "only for normalization at E";
    EXPECT_EQ(p.NormalizeAtE, 5);
    EXPECT_EQ(p.Normalize, NormalizeMaximum);
}
