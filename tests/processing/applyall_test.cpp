/*
 * Copies one group of settings from a current spectrum to the others in a list and checks what
 * arrives, what stays and what is adapted to the target. Each test changes the current spectrum,
 * calls ApplyToAllSpectra with a property group, and reads the other spectra back. The callback
 * evaluates a target's fit and is left empty where no fit is involved.
 */
#include "processing/applyall.h"
#include "processing/recalculate.h"
#include "processing_fixture.h"

#include <cmath>

using namespace orven;
using namespace orven::testing;

namespace {

class ApplyAllTest : public ProcessingTest {
protected:
    void SetUp() override {
        ProcessingTest::SetUp();
        // The curve rises from about 0.1 to about 1.1 and passes 0.6 at 8980.
        auto step = [](double e) { return 0.1 + std::atan((e - 8980) / 3) / 3.1416 + 0.5; };
        // The starting energies differ by one from spectrum to spectrum, so energies copied
        // between them meet a different grid.
        for (int i = 0; i < 3; ++i)
            spectra.append(MakeSpectrum(EvenEnergies(8900 + i, 1.0, 200), step));
        auto special = CreateSpectrum("special", SpectrumKind::Special, nullptr, "special");
        special->IsSpecial = true;
        special->FileType = 2;
        special->SpecialArg1 = 1;
        special->SpecialArg2 = 2;
        spectra.append(std::move(special));
    }
    // The order matters: members are initialized as declared, and the context is built from the
    // list and the host.
    SpectrumList spectra;
    RecordingHost host;
    ProcessingContext context{spectra, host};
};

} // namespace

TEST_F(ApplyAllTest, NormalizationReachesEveryOrdinarySpectrumButNotTheSpecialOne) {
    Spectrum &current = spectra.at(0);
    current.Params.Normalize = 1;
    current.Params.NormalizeAtE = 9050;
    current.Params.NormalizePostBegE = 9020;
    current.Params.NormalizePostEndE = 9080;
    current.Params.ReperEnergy = 7112; // not of the group

    ApplyToAllSpectra(context, current, PropertyGroup::Normalization, {});
    for (int i : {1, 2}) {
        const SpectrumParams &p = spectra.at(i).Params;
        EXPECT_EQ(p.Normalize, 1);
        EXPECT_EQ(p.NormalizeAtE, 9050);
        EXPECT_EQ(p.NormalizePostBegE, 9020);
        EXPECT_EQ(p.NormalizePostEndE, 9080);
        EXPECT_EQ(p.ReperEnergy, 8979) << "settings outside the group stay";
    }
    EXPECT_EQ(spectra.at(3).Params.Normalize, -1) << "a special spectrum keeps its own settings";
    ASSERT_FALSE(host.redraws.empty());
    EXPECT_EQ(host.redraws.back(), RedrawAll) << "only the current spectrum is shown at the end";
    EXPECT_EQ(host.redraws.size(), 1u);
}

TEST_F(ApplyAllTest, CalibrationWithoutReferenceCurveFallsBackFromTheReferenceMethod) {
    Spectrum &current = spectra.at(0);
    current.HasReference = true;
    current.Params.WhereEnergy = 2;
    current.Params.vis_ref = current.Params.vis_derref = true;
    current.Params.ReperEnergy = 8981;
    // Spectrum 2 can follow the reference method and keeps 2, whereas spectrum 1 has no reference
    // and falls back to 1 with its reference curve hidden.
    spectra.at(2).HasReference = true;
    ApplyToAllSpectra(context, current, PropertyGroup::Calibration, {});
    EXPECT_EQ(spectra.at(1).Params.WhereEnergy, 1);
    EXPECT_FALSE(spectra.at(1).Params.vis_ref);
    EXPECT_EQ(spectra.at(1).Params.ReperEnergy, 8981);
    EXPECT_EQ(spectra.at(2).Params.WhereEnergy, 2);
    EXPECT_TRUE(spectra.at(2).Params.vis_derref);
}

TEST_F(ApplyAllTest, AllPropertiesCopyEveryGroupAndDeepCopyOwnedParts) {
    Spectrum &current = spectra.at(1);
    SpectrumParams &p = current.Params;
    p.Background[3] = true;
    p.muCorr = 1;
    p.TypeOfCorrection = 1;
    p.CorrectionCurve.emplace(ZeroCurve());
    p.BaseLine = 1;
    p.BaseLineNKnots = 4;
    p.BaseLineKnots.emplace();
    // Knot 3 lies at 8900 + 3 · 20 = 8960. Moving it to a target's nearest point may shift it
    // slightly, which the tolerance of 1.0 below allows.
    for (int i = 0; i < MaxKnots; ++i)
        (*p.BaseLineKnots)[static_cast<size_t>(i)] = {8900.0 + 20 * i, 0.1};
    p.BaseLineKnotFlags.emplace().fill(1);
    p.vis_muDer = true;
    p.SmoothMuDer = 2;
    p.Fitting = 1;
    p.FitParameters.emplace();
    FitParameter a;
    a.name = 'a';
    a.value = 3;
    // These five values belong to the source's fit, so the copies are expected to arrive without
    // them while the parameter's value of 3 is kept.
    a.interpolation.assign(5, 1.0);
    p.FitParameters->insert(a);
    int evaluated = 0;
    ApplyToAllSpectra(context, current, PropertyGroup::All, [&](Spectrum &) { ++evaluated; });

    // Of the four spectra, the source and the special one are left out, which leaves two.
    EXPECT_EQ(evaluated, 2) << "each target's fit is evaluated once";
    for (int i : {0, 2}) {
        const SpectrumParams &t = spectra.at(i).Params;
        EXPECT_TRUE(t.Background[3]);
        EXPECT_EQ(t.muCorr, 1);
        EXPECT_EQ(t.BaseLine, 1);
        ASSERT_TRUE(t.BaseLineKnots);
        // Separate storage matters because editing the knots of one spectrum must not move those
        // of another.
        EXPECT_NE(t.BaseLineKnots.get(), p.BaseLineKnots.get());
        EXPECT_NEAR((*t.BaseLineKnots)[3].x, (*p.BaseLineKnots)[3].x, 1.0)
            << "knots sit on the target's own points";
        EXPECT_TRUE(t.vis_muDer);
        EXPECT_EQ(t.SmoothMuDer, 2);
        ASSERT_TRUE(t.FitParameters);
        EXPECT_EQ((*t.FitParameters)[0].value, 3);
        EXPECT_TRUE((*t.FitParameters)[0].interpolation.empty());
        ASSERT_TRUE(spectra.at(i).BaseLineCurve) << "the base line is computed";
    }
}
