/*
 * Checks the fit of a sum of energy powers to the pre-edge region, its subtraction from mu and the
 * placing of the region markers. The spectra are made from known curves, so a fit on the region
 * can be compared with the curve far beyond it. FitBackground turns the region's energies into
 * indices and writes the Preedge curve, which SubtractBackground then takes off mu when that is
 * switched on. MoveRegionMarker starts from a marker's energy instead and writes the snapped
 * energies back. On the grid used here index i has the energy 8800 + i.
 */
#include "processing/background.h"

#include "processing_fixture.h"

#include <cmath>

using namespace orven;
using namespace orven::testing;

namespace {

// A background on the selected powers −4 and −3, of order 1 near 9 keV.
constexpr double C4 = 3e15, C3 = 2e11;
double background(double e) {
    return C4 * std::pow(e, -4) + C3 * std::pow(e, -3);
}

// Clears the whole selection first, so that powers selected by default or by an earlier call do
// not join the fit. A power p has its flag at p - LowestPower; one below LowestPower would wrap to
// a huge index in the cast.
void selectPowers(Spectrum &s, const std::vector<int> &powers) {
    s.Params.Background.fill(false);
    for (int p : powers)
        s.Params.Background[static_cast<size_t>(p - LowestPower)] = true;
}

// Gives 301 points from 8800 to 9100 with the region on the indices 0 to 100. Two thirds of the
// points thus lie beyond the region and show how the fitted curve continues.
std::unique_ptr<Spectrum> preedgeSpectrum() {
    auto s = MakeSpectrum(EvenEnergies(8800, 1, 301), background);
    selectPowers(*s, {-4, -3});
    s->Params.BackBegE = 8800;
    s->Params.BackEndE = 8900;
    s->Params.vis_preedge_subtr = false;
    return s;
}

// The least-squares fit of c4·E^−4 + c3·E^−3 to `e`, `y`, solved on scaled powers in extended
// precision: an independent re-computation of what the fit must give.
std::pair<double, double> fitMinus4Minus3(const std::vector<double> &e,
                                          const std::vector<double> &y) {
    // Dividing by 9000 keeps u and v near 1 instead of near 1e-16 and 1e-12, so the sums are of
    // like size.
    const long double scale = 9000;
    long double a11 = 0, a12 = 0, a22 = 0, b1 = 0, b2 = 0;
    for (size_t i = 0; i < e.size(); ++i) {
        long double u = std::pow(e[i] / scale, -4.0L), v = std::pow(e[i] / scale, -3.0L);
        a11 += u * u;
        a12 += u * v;
        a22 += v * v;
        b1 += u * y[i];
        b2 += v * y[i];
    }
    // Cramer's rule on the two normal equations. Over so narrow an energy range u and v are almost
    // proportional, so the determinant is a small difference of large products and needs the
    // extended precision.
    long double det = a11 * a22 - a12 * a12;
    long double c4 = (b1 * a22 - b2 * a12) / det, c3 = (a11 * b2 - a12 * b1) / det;
    // Undoes the scaling: c4·(E/9000)^−4 equals c4·9000^4·E^−4, so the coefficient of the plain
    // power is c4·9000^4, and likewise with the cube for c3.
    return {static_cast<double>(c4 * std::pow(scale, 4.0L)),
            static_cast<double>(c3 * std::pow(scale, 3.0L))};
}

} // namespace

class Background : public ProcessingTest {};

TEST_F(Background, PowersMinus4AndMinus3AreRecoveredFromDataOnSuchACurve) {
    auto s = preedgeSpectrum();
    FitBackground(*s);
    EXPECT_TRUE(s->Params.vis_preedge);
    EXPECT_EQ(s->Params.PreedgeFirst, 0);
    EXPECT_EQ(s->Params.PreedgeLast, 100);
    for (int i = 0; i <= 300; ++i)
        EXPECT_NEAR((*s->Preedge)[i], background((*s->Energy)[i]), 1e-9)
            << "inside and beyond the region, at " << (*s->Energy)[i];
    Curve mu = *s->Mu;
    SubtractBackground(*s);
    EXPECT_EQ(*s->Mu, mu) << "not subtracted while \"show subtracted\" is off";
    s->Params.vis_preedge_subtr = true;
    // The second curve is created from mu before the subtraction, so both start equal and must
    // still be equal afterwards.
    s->ConvOfDeconvWork.emplace(*s->Mu);
    SubtractBackground(*s);
    for (int i = 0; i <= 300; ++i) {
        EXPECT_NEAR((*s->Mu)[i], 0, 1e-9);
        EXPECT_EQ((*s->ConvOfDeconvWork)[i], (*s->Mu)[i]) << "the convolved copy alike";
    }
}

// The region 8850 to 8950 gives the indices 50 to 150, while processing starts at index 20. The
// fit must therefore be evaluated below its region as well as above it, but not below index 20.
TEST_F(Background, OtherPowersAndOtherRanges) {
    struct Case {
        std::vector<int> powers;
        std::function<double(double)> f;
    };
    for (const Case &c :
         std::vector<Case>{{{0, 1}, [](double e) { return 2 - 3e-4 * e; }},
                           {{-1, 0, 2}, [](double e) { return 5e3 / e + 0.5 + 1e-8 * e * e; }},
                           {{-5}, [](double e) { return 4e19 * std::pow(e, -5); }},
                           {{5}, [](double e) { return 1e-20 * std::pow(e, 5); }}}) {
        auto s = MakeSpectrum(EvenEnergies(8800, 1, 301), c.f);
        selectPowers(*s, c.powers);
        s->Params.BackBegE = 8850;
        s->Params.BackEndE = 8950;
        s->Params.WorkFirst = 20;
        (*s->Preedge)[10] = 42;
        FitBackground(*s);
        EXPECT_EQ(s->Params.PreedgeFirst, 50);
        EXPECT_EQ(s->Params.PreedgeLast, 150);
        for (int i = 20; i <= 300; i += 20)
            EXPECT_NEAR((*s->Preedge)[i], c.f((*s->Energy)[i]),
                        1e-9 * std::abs(c.f((*s->Energy)[i])))
                << c.powers.size() << " powers at " << i;
        EXPECT_EQ((*s->Preedge)[10], 42) << "only the processed points are written";
    }
}

TEST_F(Background, ExtraPointAddsExactlyOnePair) {
    auto s = preedgeSpectrum();
    // Index 250 has this energy, well outside the region, and the point lies 0.05 above the curve
    // that the region's data follow.
    s->ExtraPointX = 9050;
    s->ExtraPointY = background(9050) + 0.05;
    FitBackground(*s);
    EXPECT_NEAR((*s->Preedge)[250], background(9050), 1e-9) << "ignored without manual correction";

    s->isManualCorrection = true;
    FitBackground(*s);
    // Rebuilds the expected input of the fit: the 101 region points and the extra point once, with
    // the same weight as the others. A point counted twice or weighted otherwise would give
    // different coefficients.
    std::vector<double> e, y;
    for (int i = 0; i <= 100; ++i) {
        e.push_back((*s->Energy)[i]);
        y.push_back((*s->Mu)[i]);
    }
    e.push_back(s->ExtraPointX);
    y.push_back(s->ExtraPointY);
    auto [c4, c3] = fitMinus4Minus3(e, y);
    for (int i = 0; i <= 300; i += 25) {
        double x = (*s->Energy)[i];
        EXPECT_NEAR((*s->Preedge)[i], c4 * std::pow(x, -4) + c3 * std::pow(x, -3), 1e-8) << x;
    }
    // Without this check the comparison above could also pass if the extra point hardly mattered.
    EXPECT_GT((*s->Preedge)[250] - background(9050), 1e-4) << "the extra point pulls the curve";
}

TEST_F(Background, NoPowerGivesZeroEverywhere) {
    auto s = preedgeSpectrum();
    // Both the curve and the flag start with values that differ from the expected ones, so the fit
    // has to reset them itself.
    s->Preedge->fill(3);
    s->Params.vis_preedge = true;
    selectPowers(*s, {});
    FitBackground(*s);
    EXPECT_FALSE(s->Params.vis_preedge);
    EXPECT_EQ(*s->Preedge, ZeroCurve());
}

TEST_F(Background, RegionIsWidenedToOnePointMoreThanPowers) {
    struct Case {
        int workFirst, workLast, begin, end; // begin, end: indices whose energies bound the region
        int powers;
        int expectedFirst, expectedLast;
    };
    // With n powers the region needs n + 1 points. In the first case two powers need three points,
    // so the region 100 to 100 becomes 100 to 102. In the fourth, three powers need four points
    // but 10 to 12 holds three, and the whole range is taken.
    for (const Case &c : std::vector<Case>{
             {0, 300, 100, 100, 2, 100, 102}, // the end moves up
             {0, 300, 299, 299, 2, 297, 299}, // the begin stops n + 1 points before the end
             {0, 300, 300, 300, 3, 296, 300}, // held n + 1 points before the end
             {10, 12, 10, 10, 3, 10, 12},     // too short: the whole processed range
             {0, 300, 50, 40, 1, 50, 51}}) {  // an end below the begin
        auto s = preedgeSpectrum();
        std::vector<int> powers = {-4, -3, -2};
        powers.resize(static_cast<size_t>(c.powers));
        selectPowers(*s, powers);
        s->Params.WorkFirst = static_cast<int16_t>(c.workFirst);
        s->Params.WorkLast = static_cast<int16_t>(c.workLast);
        s->Params.BackBegE = (*s->Energy)[c.begin];
        s->Params.BackEndE = (*s->Energy)[c.end];
        FitBackground(*s);
        EXPECT_EQ(s->Params.PreedgeFirst, c.expectedFirst) << c.begin << " " << c.powers;
        EXPECT_EQ(s->Params.PreedgeLast, c.expectedLast) << c.begin << " " << c.powers;
        // The stored end energy changes where the last index had to rise above the requested one:
        // in the first case from 8900 to 8902. Where the begin moved down instead, as from 299 to
        // 297, both stored energies stay.
        double end = c.expectedLast > c.end ? (*s->Energy)[c.expectedLast] : (*s->Energy)[c.end];
        EXPECT_EQ(s->Params.BackEndE, end) << "a widened end follows";
        EXPECT_EQ(s->Params.BackBegE, (*s->Energy)[c.begin]) << "the begin's energy stays";
    }
}

TEST_F(Background, RegionMarkersSnapInsideTheProcessedRange) {
    struct Case {
        RegionMarker marker;
        float energy;
        int first, last; // PreedgeFirst/Last or PostedgeFirst/Last afterwards
    };
    const Case cases[] = {
        {RegionMarker::PreedgeBegin, 8810.4f, 10, 60},
        {RegionMarker::PreedgeBegin, 8810.6f, 11, 60},
        {RegionMarker::PreedgeBegin, 9095.0f, 290, 60}, // stops 10 points before the end
        {RegionMarker::PreedgeEnd, 8850.2f, 5, 50},
        {RegionMarker::PreedgeEnd, 9099.0f, 5, 295},  // stops 5 points before the end
        {RegionMarker::PreedgeBegin, 8800.0f, 5, 60}, // not strictly inside: ignored
        {RegionMarker::PreedgeEnd, 9100.0f, 5, 60},
        {RegionMarker::PostedgeBegin, 9000.5f, 201, 250}, // the first point past the energy
        {RegionMarker::PostedgeBegin, 9060.0f, 261, 262}, // past the end: the end gives way
        {RegionMarker::PostedgeEnd, 9099.5f, 200, 300},
        {RegionMarker::PostedgeEnd, 8900.2f, 100, 101}, // below the begin: the begin gives way
        {RegionMarker::PostedgeEnd, 8800.5f, 0, 1},     // at least two points remain
    };
    // Pre-edge markers go to the nearest point, so 8810.4 gives 10 and 8810.6 gives 11. Post-edge
    // markers go to the next point above, so 9000.5 gives 201. A pre-edge marker leaves its
    // partner alone, even when the begin passes the end (290 and 60).
    for (const Case &c : cases) {
        auto s = preedgeSpectrum();
        SpectrumParams &p = s->Params;
        p.PreedgeFirst = 5;
        p.PreedgeLast = 60;
        p.PostedgeFirst = 200;
        p.PostedgeLast = 250;
        MoveRegionMarker(*s, c.marker, c.energy);
        bool pre = c.marker == RegionMarker::PreedgeBegin || c.marker == RegionMarker::PreedgeEnd;
        int first = pre ? p.PreedgeFirst : p.PostedgeFirst;
        int last = pre ? p.PreedgeLast : p.PostedgeLast;
        EXPECT_EQ(first, c.first) << c.energy;
        EXPECT_EQ(last, c.last) << c.energy;
        const Curve &e = *s->Energy;
        // The starting index 5 marks the cases in which the begin did not move; there the stored
        // energy is not compared, as the marker leaves it unset.
        if (c.marker == RegionMarker::PreedgeBegin && c.first != 5) {
            EXPECT_EQ(p.BackBegE, e[first]);
        }
        if (c.marker == RegionMarker::PreedgeEnd && c.last != 60) {
            EXPECT_EQ(p.BackEndE, e[last]);
        }
        // Both energies are compared whichever end was dragged, because the other end may have
        // given way.
        if (!pre) {
            EXPECT_EQ(p.NormalizePostBegE, e[first]);
            EXPECT_EQ(p.NormalizePostEndE, e[last]);
        }
    }
}

TEST_F(Background, MovedExtraPointRefitsTheBackgroundOnly) {
    auto s = preedgeSpectrum();
    s->isManualCorrection = true;
    s->ExtraPointX = 9050;
    s->ExtraPointY = background(9050);
    FitBackground(*s);
    Curve before = *s->Preedge, mu = *s->Mu;
    s->ExtraPointY += 0.1;
    // The energy 0 lies outside the spectrum, where a region marker would be ignored. For this
    // kind the point is taken from ExtraPointX and ExtraPointY, and the fit runs within the call.
    MoveRegionMarker(*s, RegionMarker::ExtraPointMoved, 0);
    EXPECT_GT((*s->Preedge)[250], before[250] + 1e-3);
    EXPECT_EQ(*s->Mu, mu);
}

TEST_F(Background, PreedgeMarkersPlacedFromTheRegionEnergies) {
    auto s = preedgeSpectrum();
    // 8830.3 goes to the nearest index, 30. 9099 would be index 299 but is held at 295, the same
    // limit of 5 points before the end as for a dragged marker.
    s->Params.BackBegE = 8830.3;
    s->Params.BackEndE = 9099;
    PlacePreedgeMarkers(*s);
    EXPECT_EQ(s->Params.PreedgeFirst, 30);
    EXPECT_EQ(s->Params.PreedgeLast, 295);
}
