/*
 * Checks the shift of the energy scale that puts an absorption edge on a reference energy.
 * Calibrate finds the edge by the method in WhereEnergy, takes the reference from the host's field
 * or, without one, from Params, and rewrites EnergyRaw from InitialEnergy. It works from the
 * measured energies, so a previous calibration does not add up with the next. The host records the
 * shift texts, and an empty record shows that a call stopped before changing anything.
 */
#include "processing/calibration.h"

#include "processing_fixture.h"

#include <cmath>

using namespace orven;
using namespace orven::testing;

namespace {

// An edge whose derivative peaks at `edge` on an even grid around 8981 eV.
std::unique_ptr<Spectrum> edgeSpectrum(double edge) {
    // The grid runs from 8970.3 to 9000.3, and index i has the energy 8970.3 + 0.5·i. The usual
    // edge of 8981.3 is therefore index 22.
    auto s = MakeSpectrum(EvenEnergies(8970.3, 0.5, 61),
                          [edge](double e) { return std::atan((e - edge) / 1.5); });
    // The reader's derivative is a backward difference; put its maximum exactly on the edge.
    for (int i = 0; i <= s->LastIndex; ++i)
        (*s->InitialMuDer)[i] = 1.0 / (1.0 + std::pow((*s->InitialEnergy)[i] - edge, 2));
    return s;
}

// The reciprocal-energy shift written independently of the program.
double shifted(double e, double reference, double edge) {
    // At e = edge the two edge terms cancel and the reference remains. With 8979 and 8981.3 the
    // energy 8970.3 moves by about −2.294 and 9000.3 by about −2.310.
    return 1.0 / (1.0 / e + 1.0 / reference - 1.0 / edge);
}

} // namespace

TEST(Calibration, OffCopiesTheMeasuredEnergiesExactly) {
    auto s = edgeSpectrum(8981.3);
    s->Params.WhereEnergy = -1;
    s->Params.EShift_ref = 5;
    // The old shift, the filled energies and the reference field would each show in the result if
    // the switched-off step used them or skipped the copy.
    s->EnergyRaw->fill(1.0);
    RecordingHost host;
    host.referenceField = "8979";
    Calibrate(*s, host);
    EXPECT_EQ(*s->EnergyRaw, *s->InitialEnergy) << "all 4001 points, not only the measured ones";
    ASSERT_EQ(host.shifts.size(), 1u);
    EXPECT_FALSE(host.shifts[0]) << "the shift display is hidden";
}

TEST(Calibration, EdgeAtTheMuDerivativeMaximumLandsExactlyOnTheReference) {
    auto s = edgeSpectrum(8981.3);
    s->Params.WhereEnergy = 1;
    RecordingHost host;
    host.referenceField = "8979";
    Calibrate(*s, host);
    const int edge = 22; // 8970.3 + 22 * 0.5
    // The exact comparison below is meaningful only if this grid point is the edge itself, not a
    // neighbour of it in floating point.
    ASSERT_EQ((*s->InitialEnergy)[edge], 8981.3);
    EXPECT_EQ(s->Params.ReperEnergy, 8979);
    EXPECT_NEAR(s->Params.EShift_ref, -2.3, 1e-9);
    // Evaluating the reciprocal formula at the edge can miss the reference in the last digits, so
    // equality is a stricter demand than the tolerance used for the other points.
    EXPECT_EQ((*s->EnergyRaw)[edge], 8979.0) << "exactly, not nearly";
    for (int i : {0, 10, 40, 60})
        EXPECT_NEAR((*s->EnergyRaw)[i], shifted((*s->InitialEnergy)[i], 8979, 8981.3), 1e-8) << i;
    // The shift in reciprocal energy moves points above the edge slightly more than below.
    EXPECT_LT((*s->EnergyRaw)[60] - (*s->InitialEnergy)[60],
              (*s->EnergyRaw)[0] - (*s->InitialEnergy)[0]);
    ASSERT_EQ(host.shifts.size(), 1u);
    EXPECT_EQ(host.shifts[0], std::optional<std::string>("E= -2.300"));
}

TEST(Calibration, OfTwoEqualMaximaTheLaterPointIsTheEdge) {
    auto s = edgeSpectrum(8981.3);
    s->Params.WhereEnergy = 1;
    s->InitialMuDer->fill(0.0);
    (*s->InitialMuDer)[10] = (*s->InitialMuDer)[30] = 2.0;
    RecordingHost host;
    host.referenceField = "9000";
    Calibrate(*s, host);
    // Index 30 has 8985.3, which gives a shift of 14.7. Had the first maximum at index 10 won, it
    // would be 24.7.
    EXPECT_DOUBLE_EQ(s->Params.EShift_ref, 9000 - (*s->InitialEnergy)[30]);
    EXPECT_EQ((*s->EnergyRaw)[30], 9000.0);
}

TEST(Calibration, TheEdgeIsSearchedOnlyInsideTheMeasuredRange) {
    auto s = edgeSpectrum(8981.3);
    s->Params.WhereEnergy = 1;
    // Beyond its peak the derivative only falls, so within the range the largest value is at index
    // 30 and the shift is 8979 − 8985.3 = −6.3.
    s->Params.RangeFirst = 30;
    RecordingHost host;
    host.referenceField = "8979";
    Calibrate(*s, host);
    EXPECT_DOUBLE_EQ(s->Params.EShift_ref, 8979 - (*s->InitialEnergy)[30])
        << "the peak at index 22 lies below the range, so the range's first point is largest";
}

TEST(Calibration, ReferenceCurveMethodUsesItsDerivative) {
    auto s = edgeSpectrum(8981.3);
    s->Params.WhereEnergy = 2;
    // The single peak at index 40 is away from the mu derivative's peak at index 22, so the result
    // tells which of the two was searched. The blanks around the number in the field are accepted.
    s->RefCurveDer.emplace(ZeroCurve());
    (*s->RefCurveDer)[40] = 1.0;
    RecordingHost host;
    host.referenceField = " 8979.000 ";
    Calibrate(*s, host);
    EXPECT_EQ((*s->EnergyRaw)[40], 8979.0);
}

TEST(Calibration, UserPointIsUsedOnlyOnceSet) {
    auto s = edgeSpectrum(8981.3);
    s->Params.WhereEnergy = 3;
    // The shift is reference minus edge, so 4 with a reference of 8979 means an edge at 8975.
    // Until EShiftSet is true the value is ignored and no shift is shown.
    s->Params.EShift = 4;
    Curve before = *s->EnergyRaw;
    RecordingHost host;
    host.referenceField = "8979";
    Calibrate(*s, host);
    EXPECT_EQ(*s->EnergyRaw, before) << "no point set: the energies stay";
    EXPECT_TRUE(host.shifts.empty());
    s->Params.EShiftSet = true;
    Calibrate(*s, host);
    EXPECT_EQ(s->Params.EShift_ref, 4);
    EXPECT_NEAR((*s->EnergyRaw)[0], shifted((*s->InitialEnergy)[0], 8979, 8975), 1e-8);
    EXPECT_EQ(host.shifts.back(), std::optional<std::string>("E= 4.000"));
}

TEST(Calibration, FieldThatIsNoPositiveNumberKeepsThePreviousEnergies) {
    // A reference energy of 0 or below would turn every energy into 0 or a negative one.
    for (const char *field : {"", "abc", "8979x", "1e400", "0", "-8979", "-0"}) {
        auto s = edgeSpectrum(8981.3);
        s->Params.WhereEnergy = 1;
        // The 7 stands for earlier energies. The field must be checked before anything is written,
        // so the energies, the stored reference and the shift display all stay; 1e400 fails
        // because it exceeds the range of a double.
        s->EnergyRaw->fill(7.0);
        RecordingHost host;
        host.referenceField = field;
        Calibrate(*s, host);
        EXPECT_EQ((*s->EnergyRaw)[5], 7.0) << field;
        EXPECT_EQ(s->Params.ReperEnergy, 8979) << field;
        EXPECT_TRUE(host.shifts.empty()) << field;
    }
}

TEST(Calibration, WithoutAFieldTheStoredReferenceStands) {
    auto s = edgeSpectrum(8981.3);
    s->Params.WhereEnergy = 1;
    s->Params.ReperEnergy = 8980;
    RecordingHost host;
    // The host's field is not set here, which differs from an empty field: an empty one stops the
    // calibration, a missing one falls back to ReperEnergy.
    Calibrate(*s, host);
    EXPECT_EQ((*s->EnergyRaw)[22], 8980.0);
}

TEST(Calibration, AStoredReferenceOfZeroOrBelowIsNotApplied) {
    for (const double reference : {0.0, -100.0}) {
        auto s = edgeSpectrum(8981.3);
        s->Params.WhereEnergy = 1;
        // The positive check applies to the stored reference too, not just to the text from the
        // field.
        s->Params.ReperEnergy = reference;
        s->EnergyRaw->fill(7.0);
        RecordingHost host;
        Calibrate(*s, host);
        EXPECT_EQ((*s->EnergyRaw)[5], 7.0) << reference;
        EXPECT_TRUE(host.shifts.empty()) << reference;
    }
}

TEST(Calibration, UserPointRefersTheClickBackToTheMeasuredScale) {
    auto s = edgeSpectrum(8981.3);
    s->Params.WhereEnergy = 1;
    RecordingHost host;
    host.referenceField = "8979";
    Calibrate(*s, host); // the displayed scale is now shifted by about -2.3 eV
    // The displayed energy of point 30, about 8982.998; its distance from the measured 8985.3 is
    // the local shift of about −2.302.
    double clicked = (*s->EnergyRaw)[30];
    SetUserReferencePoint(*s, (*s->InitialEnergy)[30] - 0.1, host);
    // The click on the calibrated point 30 means the measured energy of point 30 is the edge.
    EXPECT_TRUE(s->Params.EShiftSet);
    EXPECT_EQ(s->Params.EShift, s->Params.EShift_ref);
    // The local shift is taken off the click: 8985.2 + 2.302 = 8987.502 on the measured scale, and
    // 8979 − 8987.502 = −8.502 is the new shift. Leaving it out would give −6.2.
    EXPECT_NEAR(s->Params.EShift_ref,
                8979 - ((*s->InitialEnergy)[30] - 0.1) + (clicked - (*s->InitialEnergy)[30]), 1e-9);
    EXPECT_EQ(host.shifts.back(),
              std::optional<std::string>(EnergyShiftText(s->Params.EShift_ref)));
}

TEST(Calibration, ShiftTextHasThreeDecimals) {
    EXPECT_EQ(EnergyShiftText(-2.3), "E= -2.300");
    EXPECT_EQ(EnergyShiftText(0), "E= 0.000");
    // The third decimal is rounded, not cut off: 12.34567 becomes 12.346.
    EXPECT_EQ(EnergyShiftText(12.34567), "E= 12.346");
}
