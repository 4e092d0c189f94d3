/*
 * Checks the integral of a displayed curve between two energies given as text. RangeIntegral takes
 * the limits from the host, picks the first visible curve among mu, mu' and mu'', sums trapezoids
 * over the processed points from a up to but not including b, and hands label and result back to
 * the host as text. The curve is a straight line, so the expected values follow from its
 * antiderivative.
 */
#include "processing/integral.h"

#include "processing_fixture.h"

using namespace orven;
using namespace orven::testing;

namespace {

// mu = 2E − 10 on E = 0 … 20 in 0.5 eV steps, processed from 1 to 19 eV; mu' = 2, mu'' = 0.
std::unique_ptr<Spectrum> lineSpectrum() {
    auto s = MakeSpectrum(EvenEnergies(0, 0.5, 41), [](double e) { return 2 * e - 10; });
    s->Params.WorkFirst = 2;
    s->Params.WorkLast = 38;
    // The derivatives are stored by hand, since nothing here computes them from Mu.
    s->MuDer->fill(2);
    s->MuDer2->fill(0);
    return s;
}

std::string integrate(Spectrum &s, const std::string &a, const std::string &b,
                      RecordingHost &host) {
    host.integralLimits = {a, b};
    RangeIntegral(s, host);
    return host.integralResult;
}

} // namespace

TEST(RangeIntegral, OfMuFromTheFirstPointAtOrAboveAToTheLastBelowB) {
    // The integral of 2E − 10 is E² − 10E; the trapezoidal rule is exact for a line.
    struct Case {
        const char *a, *b, *result;
    };
    const Case cases[] = {
        {"3", "7", "-1.75000"},       // 3 … 6.5: b on a point excludes it
        {"3.2", "7.2", "1.75000"},    // 3.5 … 7
        {" -5 ", "30", "180.00000"},  // 1 … 19: the whole processed range, its last point too
        {"18.7", "40", "0.00000"},    // one point: nothing to sum
        {"1e0", "2.5E0", "-7.00000"}, // 1 … 2
    };
    // For limits 3 and 7 the sum ends at 6.5: (42.25 − 65) − (9 − 30) = -1.75. Only a b beyond the
    // last processed point lets that point in.
    for (const Case &c : cases) {
        auto s = lineSpectrum();
        RecordingHost host;
        EXPECT_EQ(integrate(*s, c.a, c.b, host), c.result) << c.a << " " << c.b;
        EXPECT_EQ(host.integralLabel, "integrate mu between");
    }
}

TEST(RangeIntegral, NoResultWithoutTwoUsableEnergies) {
    // Besides reversed, equal and unreadable limits, an a on the last processed energy (19) or a b
    // on the first (1) gives no result, whereas 18.7 above still gives zero.
    const std::pair<const char *, const char *> cases[] = {{"7", "3"}, {"5", "5"},   {"", "7"},
                                                           {"3", "x"}, {"19", "25"}, {"-3", "1"}};
    for (auto [a, b] : cases) {
        auto s = lineSpectrum();
        RecordingHost host;
        // The host's result starts as "untouched", so an empty string proves that the field was
        // really cleared.
        EXPECT_EQ(integrate(*s, a, b, host), "") << "the field is cleared: " << a << " " << b;
    }
}

TEST(RangeIntegral, IntegratesTheFirstShownCurve) {
    struct Case {
        bool mu, der, der2;
        const char *label, *result;
    };
    // With mu hidden, the constant slope 2 over 3 … 6.5 eV gives 7.
    const Case cases[] = {
        {true, true, true, "integrate mu between", "-1.75000"},
        {false, true, true, "integrate mu' between", "7.00000"},
        {false, false, true, "integrate mu'' between", "0.00000"},
    };
    for (const Case &c : cases) {
        auto s = lineSpectrum();
        s->Params.vis_mu = c.mu;
        s->Params.vis_muDer = c.der;
        s->Params.vis_muDer2 = c.der2;
        RecordingHost host;
        EXPECT_EQ(integrate(*s, "3", "7", host), c.result);
        EXPECT_EQ(host.integralLabel, c.label);
    }
    auto s = lineSpectrum();
    s->Params.vis_mu = s->Params.vis_muDer = s->Params.vis_muDer2 = false;
    RecordingHost host;
    host.integralLabel = "integrate mu' between";
    EXPECT_EQ(integrate(*s, "3", "7", host), "") << "no curve shown: nothing to integrate";
    EXPECT_EQ(host.integralLabel, "integrate mu' between");
}
