/*
 * Drives Recalculate over a synthetic absorption edge whose background, step and edge position are
 * known in closed form, so results can be checked by arithmetic. A fixture puts such a spectrum
 * into a list and joins the list to a recording host through a context. Most tests run a full
 * processing, alter a parameter, a raw curve or an entry field, then recalculate from a chosen
 * stage and compare curves. Order matters there: curves of the first run stay in the spectrum, and
 * what the second run must leave alone is judged against them.
 */
#include "processing/recalculate.h"

#include "processing/background.h"
#include "processing/special.h"
#include "processing_fixture.h"
#include "spectra/formula.h"

#include <algorithm>
#include <cmath>

using namespace orven;
using namespace orven::testing;

namespace {

// A K edge at 9000 eV: a background on E^-4 and E^-3, a step of 2 with a white line, 8900 … 9200.
// Below 8980 eV the step contributes less than 1e-20.
double background(double e) {
    // At 9000 eV the terms are about 0.46 and 0.27, so the background is comparable to the step of
    // 2 and a missing subtraction would show. It is an exact sum of the two powers that addEdge()
    // switches on, so the fit leaves no remainder.
    return 3e15 * std::pow(e, -4) + 2e11 * std::pow(e, -3);
}
// The step alone rises equally over 8999.5 … 9000 and 9000 … 9000.5. The white line, whose slope
// is still growing there, tips the balance to the second interval, which fixes the edge point that
// the calibration test expects.
double edge(double e) {
    return background(e) + (1 + std::erf((e - 9000) / 3)) +
           0.8 * std::exp(-std::pow((e - 9008) / 4, 2));
}

class Chain : public ProcessingTest {
protected:
    // An ordinary spectrum with every step of the chain on.
    Spectrum &addEdge() {
        // Point i lies at 8900 + i/2 eV: 160 is the end of the background fit (8980), 200 the edge
        // (9000), 300 and 500 the post-edge limits (9050 and 9150), and 600 the last point (9200).
        auto s = MakeSpectrum(EvenEnergies(8900, 0.5, 601), edge);
        SpectrumParams &p = s->Params;
        p.WhereEnergy = 1;
        p.ReperEnergy = 8998;
        p.Background[1] = p.Background[2] = true;
        p.BackBegE = 8900;
        p.BackEndE = 8980;
        p.vis_preedge_subtr = true;
        p.muCorr = 2;
        // Mu is multiplied by this formula, by 1.09 at 9000 eV. It varies slowly with energy, so
        // normalization cannot cancel it entirely.
        EXPECT_TRUE(SetFormula(p.correctionFormula, "1+E/1e5"));
        p.Normalize = 1;
        // The region starts 42 eV above the centre of the white line, where that peak has vanished
        // and the step is flat.
        p.NormalizePostBegE = 9050;
        p.NormalizePostEndE = 9150;
        p.BaseLine = 2;
        p.BaseLineReg = 0.1;
        p.vis_muDer = true;
        // The reference is taken before the pointer moves into the list. Moving the pointer does
        // not move the spectrum, so the reference stays valid as long as the list keeps it.
        Spectrum &added = *s;
        spectra.append(std::move(s));
        return added;
    }
    SpectrumList spectra;
    RecordingHost host;
    // Members are initialized in the order of their declaration, so the list and the host must
    // stand above the context built from them.
    ProcessingContext context{spectra, host};
    MessageRecorder messages;
};

} // namespace

TEST_F(Chain, FullProcessingRunsEveryStepInOrder) {
    Spectrum &s = addEdge();
    // Calibration is off here, so the energies keep their original values; it has a test of its
    // own.
    s.Params.WhereEnergy = -1;
    Recalculate(context, s, false, StageFull, RedrawFull);
    EXPECT_TRUE(messages.requests.empty());
    EXPECT_FALSE(context.correctionChanged) << "the correction curve was computed and unmarked";
    // The background was fitted to the uncorrected mu below the edge.
    for (int i = 0; i <= 160; i += 20)
        EXPECT_NEAR((*s.Preedge)[i], (*s.InitialMu)[i], 1e-9) << i;
    // Subtracted, corrected, then normalized: the post-edge mean is 1 and the pre-edge 0.
    double sum = 0;
    for (int i = s.Params.PostedgeFirst; i <= s.Params.PostedgeLast; ++i)
        sum += (*s.Mu)[i];
    EXPECT_NEAR(sum / (s.Params.PostedgeLast - s.Params.PostedgeFirst + 1), 1, 1e-12);
    EXPECT_NEAR((*s.Mu)[50], 0, 1e-9);
    // The base line is computed from the normalized mu, the derivatives from mu afterwards.
    ASSERT_TRUE(s.BaseLineCurve);
    EXPECT_NEAR((*s.BaseLineCurve)[500], 1, 0.1);
    EXPECT_NEAR((*s.MuDer)[300],
                ((*s.Mu)[301] - (*s.Mu)[299]) / ((*s.Energy)[301] - (*s.Energy)[299]), 1e-12);
    // The normalized step (1 + erf(x/3))/2 has its steepest slope 1/(3√π), about 0.19 per eV, at
    // the edge.
    EXPECT_GT(s.MaxAbsDer, 0.1);
    EXPECT_EQ(host.integralResult, "") << "the range integral ran (no limits: cleared)";
    EXPECT_EQ(host.redraws, std::vector<int>{255});
}

TEST_F(Chain, CalibrationComesFirst) {
    Spectrum &s = addEdge();
    host.referenceField = "8998";
    Recalculate(context, s, false, StageFull, RedrawNone);
    // The reader's backward difference peaks between 9000 and 9000.5 eV, at the later point.
    const int edge =
        static_cast<int>(std::max_element(s.InitialMuDer->begin(), s.InitialMuDer->begin() + 601) -
                         s.InitialMuDer->begin());
    // The search covers just the 601 points of the spectrum. Point 201 is 8900 + 201/2 = 9000.5
    // eV, so moving it to 8998 gives the shift of -2.5 eV expected below.
    ASSERT_EQ(edge, 201);
    EXPECT_EQ((*s.EnergyRaw)[edge], 8998.0);
    EXPECT_EQ((*s.Energy)[edge], 8998.0) << "the processed energies start as the calibrated ones";
    EXPECT_EQ(host.shifts, std::vector<std::optional<std::string>>{"E= -2.500"});
}

TEST_F(Chain, CorrectionCurveIsComputedOnlyWhenMarkedAsChanged) {
    Spectrum &s = addEdge();
    Recalculate(context, s, false, StageFull, RedrawNone);
    EXPECT_TRUE(SetFormula(s.Params.correctionFormula, "3"));
    // Normalization would divide out a constant factor such as the new formula 3, so it is
    // switched off to let the factor show in mu.
    s.Params.Normalize = -1;
    // The formula has changed but the mark is not set, so this run still applies the curve of the
    // old formula, 1+E/1e5.
    Recalculate(context, s, false, StageCorrection, RedrawNone);
    Curve unnormalized = *s.Mu;
    context.correctionChanged = true;
    Recalculate(context, s, false, StageCorrection, RedrawNone);
    // The new curve replaces the old one instead of being applied on top of it: near 9000 eV mu
    // grows by 3/1.09, about 2.75.
    for (int i = 200; i <= 600; i += 100)
        EXPECT_NEAR((*s.Mu)[i], unnormalized[i] * 3 / (1 + (*s.Energy)[i] / 1e5), 1e-9) << i;
}

TEST_F(Chain, StagesOneToFiveRunLikeAFullProcessing) {
    Spectrum &s = addEdge();
    Recalculate(context, s, false, StageFull, RedrawNone);
    std::vector<Curve> full = CurvesOf(s);
    for (uint8_t stage :
         {StageGrid, StageBackground, StageCorrection, StageNormalization, StageBaseLine}) {
        // The constant 5 wipes out the finished mu. A stage that started from the stored mu, not
        // from the raw data, would carry it into the result.
        std::fill_n(s.Mu->begin(), 601, 5.0);
        Recalculate(context, s, false, stage, RedrawNone);
        EXPECT_EQ(CurvesOf(s), full) << int(stage);
    }
}

TEST_F(Chain, Stage101WithoutRedrawChangesNoCurve) {
    Spectrum &s = addEdge();
    Recalculate(context, s, false, StageFull, RedrawNone);
    std::vector<Curve> before = CurvesOf(s);
    // Both changes would alter the derivative curves if they were computed again, so equal curves
    // prove that this stage skips them.
    s.Params.SmoothMuDer = 3;
    s.Params.vis_muDer2 = true;
    Recalculate(context, s, false, StageDisplay, RedrawNone);
    EXPECT_EQ(CurvesOf(s), before);
    EXPECT_TRUE(host.redraws.empty());
}

TEST_F(Chain, Stage100RecomputesOnlyTheDerivatives) {
    Spectrum &s = addEdge();
    Recalculate(context, s, false, StageFull, RedrawNone);
    Curve mu = *s.Mu, base = *s.BaseLineCurve, der = *s.MuDer;
    (*s.InitialMu)[300] += 1; // a change that only a full processing would pick up
    s.Params.SmoothMuDer = 4;
    Recalculate(context, s, false, StageDerivatives, RedrawAll);
    // The raw point changed above has not reached mu, so the derivatives were taken from the
    // stored mu.
    EXPECT_EQ(*s.Mu, mu);
    EXPECT_EQ(*s.BaseLineCurve, base);
    EXPECT_NE(*s.MuDer, der) << "smoothed now";
    EXPECT_EQ(host.redraws, std::vector<int>{2});
}

TEST_F(Chain, UnreadableFieldCancelsEverythingSilently) {
    Spectrum &s = addEdge();
    Recalculate(context, s, false, StageFull, RedrawNone);
    s.Params.Transf2NewGrid = true;
    // The third and fourth fields are the first energy and the step of the new grid; "abc" is no
    // number.
    host.fields = {"", "", "8990", "abc", "", ""};
    (*s.InitialMu)[300] += 1;
    // The snapshot follows the change of the raw curve, so a run that went on despite the bad
    // field would show as a difference in mu.
    std::vector<Curve> before = CurvesOf(s);
    Recalculate(context, s, true, StageFull, RedrawFull);
    EXPECT_EQ(host.fieldReadings, 1);
    EXPECT_EQ(CurvesOf(s), before);
    EXPECT_TRUE(host.redraws.empty());
    EXPECT_TRUE(messages.requests.empty());
}

TEST_F(Chain, ChangedLimitsShowEverything) {
    Spectrum &s = addEdge();
    host.fields = {"", "", "", "", "", ""};
    Recalculate(context, s, true, StageFull, RedrawCurrent);
    EXPECT_EQ(host.redraws, std::vector<int>{1}) << "the automatic limits stayed the same";
    // This run asks for no redraw, yet the changed limit brings one of everything, recorded as 2.
    host.fields.eMax = "9150";
    Recalculate(context, s, true, StageFull, RedrawNone);
    EXPECT_EQ(host.redraws, (std::vector<int>{1, 2}));
    // The limit itself belongs to the range: the last processed point is at or below 9150 eV, and
    // the next one is above it.
    EXPECT_LE((*s.EnergyRaw)[s.Params.WorkLast], 9150);
    EXPECT_GT((*s.EnergyRaw)[s.Params.WorkLast + 1], 9150);
}

TEST_F(Chain, NewGridFromTheFieldsMovesTheProcessedCurveOntoItsNodes) {
    Spectrum &s = addEdge();
    s.Params.Transf2NewGrid = true;
    host.fields = {"", "", "8950", "0.25", "", ""};
    Recalculate(context, s, true, StageGrid, RedrawFull);
    EXPECT_EQ(s.Params.EMinGrid, 8950);
    // Node k lies at 8950 + k · 0.25 eV, so node 4 is at 8951 and the first processed node, 1, at
    // 8950.25.
    EXPECT_EQ((*s.Energy)[4], 8951);
    EXPECT_EQ((*s.Energy)[s.Params.WorkFirst], 8950.25) << "node 0 is never processed";
    EXPECT_EQ(host.gridNodes.size(), 1u);
}

TEST_F(Chain, SpecialSpectrumIsOnlyEverRecomputedFromItsSources) {
    Spectrum &a = addEdge();
    Spectrum &b = addEdge();
    Recalculate(context, a, false, StageFull, RedrawNone);
    Recalculate(context, b, false, StageFull, RedrawNone);
    auto special = CreateSpectrum("special", SpectrumKind::Special, &a, "special");
    Spectrum &avg = *special;
    DefineSpecial(avg, SpecialAverage, false, 0, 0);
    spectra.append(std::move(special));
    // Positive switches that the chain must not act on for a special spectrum.
    SpectrumParams &p = avg.Params;
    p.WhereEnergy = 1;
    p.EShift_ref = 123;
    p.Transf2NewGrid = true;
    p.EMinGrid = 8950;
    p.Normalize = 3;
    p.muCorr = 2;
    // Forgets whatever the runs of the two sources recorded, so that the check below concerns the
    // special spectrum alone.
    host.shifts.clear();
    Recalculate(context, avg, false, StageFull, RedrawNone);
    EXPECT_EQ(p.EShift_ref, 123) << "never calibrated";
    EXPECT_TRUE(host.shifts.empty());
    EXPECT_TRUE(host.gridNodes.empty()) << "never regridded";
    EXPECT_FALSE(p.CorrectionCurve) << "never corrected";
    EXPECT_EQ(*avg.Preedge, ZeroCurve()) << "no background";
    for (int k = 0; k <= 600; k += 60) {
        EXPECT_DOUBLE_EQ((*avg.Mu)[k], ((*a.Mu)[k] + (*b.Mu)[k]) / 2) << "not normalized";
        EXPECT_DOUBLE_EQ((*avg.Energy)[k], (*a.Energy)[k]);
    }
    // Recalculating a source recomputes the special spectrum as well.
    b.Params.Normalize = -1;
    // At 9200 eV the unnormalized b is about 2.2 while a stays near 1, so the average must move
    // from about 1 to about 1.6. An average left as it was would fail.
    Recalculate(context, b, false, StageNormalization, RedrawNone);
    EXPECT_DOUBLE_EQ((*avg.Mu)[600], ((*a.Mu)[600] + (*b.Mu)[600]) / 2);
}

TEST_F(Chain, ConvolvedCopyIsProcessedLikeMu) {
    Spectrum &s = addEdge();
    s.ConvOfDeconvMu.emplace(*s.InitialMu);
    // A negative value keeps the base line out of this run.
    s.Params.BaseLine = -2;
    Recalculate(context, s, false, StageFull, RedrawNone);
    ASSERT_TRUE(s.ConvOfDeconvWork);
    for (int i = 0; i <= 600; i += 50)
        EXPECT_DOUBLE_EQ((*s.ConvOfDeconvWork)[i], (*s.Mu)[i]) << i;
}
