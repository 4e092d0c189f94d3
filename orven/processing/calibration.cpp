#include "processing/calibration.h"

#include "processing/span.h"
#include "spectra/numbers.h"

namespace orven {
namespace {

// The index of the largest derivative over the measured range; of equal values the later wins.
int edgeIndex(const Curve &derivative, const SpectrumParams &p) {
    IndexSpan range = Span(p.RangeFirst, p.RangeLast);
    int edge = range.first;
    for (int i = range.first; i <= range.last; ++i)
        if (derivative[i] >= derivative[edge])
            edge = i;
    return edge;
}

// Shifts the scale by a constant in reciprocal energy, so that the edge (ReperEnergy − shift)
// maps onto ReperEnergy. The difference of the two reciprocals is taken first, in extended
// precision, so that the edge point lands on ReperEnergy exactly.
void applyShift(Spectrum &s) {
    const SpectrumParams &p = s.Params;
    const long double reference = p.ReperEnergy;
    const long double inverseEdge = 1.0L / (reference - static_cast<long double>(p.EShift_ref));
    const long double inverseReference = 1.0L / reference;
    const Curve &initial = *s.InitialEnergy;
    Curve &raw = *s.EnergyRaw;
    for (int i = 0, last = ClampIndex(s.LastIndex); i <= last; ++i) {
        long double reciprocal = (1.0L / initial[i] - inverseEdge) + inverseReference;
        raw[i] = static_cast<double>(1.0L / reciprocal);
    }
}

// The scale is shifted in reciprocal energy: a reference of 0 or below would turn the energies
// into 0 or negative ones.
bool usableReference(double energy) {
    return energy > 0;
}

void showShift(const Spectrum &s, ProcessingHost &host) {
    host.showEnergyShift(EnergyShiftText(s.Params.EShift_ref));
}

} // namespace

std::string EnergyShiftText(double shift) {
    return "E= " + FixedText(shift, 3);
}

void Calibrate(Spectrum &s, ProcessingHost &host) {
    if (!s.InitialEnergy || !s.EnergyRaw)
        return;
    SpectrumParams &p = s.Params;
    if (p.WhereEnergy <= 0) {
        *s.EnergyRaw = *s.InitialEnergy;
        host.showEnergyShift(std::nullopt);
        return;
    }
    if (std::optional<std::string> field = host.referenceEnergyText()) {
        std::optional<double> reference = ParseReal(*field);
        if (!reference || !usableReference(*reference))
            return;
        p.ReperEnergy = *reference;
    }
    if (!usableReference(p.ReperEnergy))
        return;
    switch (p.WhereEnergy) {
    case 1:
        if (!s.InitialMuDer)
            return;
        p.EShift_ref = p.ReperEnergy - (*s.InitialEnergy)[edgeIndex(*s.InitialMuDer, p)];
        break;
    case 2:
        if (!s.RefCurveDer)
            return;
        p.EShift_ref = p.ReperEnergy - (*s.InitialEnergy)[edgeIndex(*s.RefCurveDer, p)];
        break;
    case 3:
        if (!p.EShiftSet)
            return;
        p.EShift_ref = p.EShift;
        break;
    default:
        return;
    }
    applyShift(s);
    showShift(s, host);
}

void SetUserReferencePoint(Spectrum &s, double x, ProcessingHost &host) {
    if (!s.InitialEnergy || !s.EnergyRaw || !usableReference(s.Params.ReperEnergy))
        return;
    SpectrumParams &p = s.Params;
    const Curve &initial = *s.InitialEnergy;
    int last = ClampIndex(s.LastIndex), i = 0;
    while (i < last && initial[i] < x)
        ++i;
    // The click is referred back to the measured scale through the calibrated energy of the
    // point; the processed energies would be grid nodes when a new grid is on.
    p.EShift_ref = p.ReperEnergy - x + ((*s.EnergyRaw)[i] - initial[i]);
    p.EShift = p.EShift_ref;
    p.EShiftSet = true;
    applyShift(s);
    showShift(s, host);
}

} // namespace orven
