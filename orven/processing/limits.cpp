/*
 * Moves the texts of the range and option fields into the spectrum's parameters.
 * ReadRangeAndOptionFields applies the energy limits first through SetEnergyLimits, which also
 * sets the index range, then reads the fields whose option is on. It returns false at the first
 * unreadable field it needs, so values stored before that stay changed.
 */
#include "processing/limits.h"

#include "processing/span.h"
#include "spectra/numbers.h"

namespace orven {

bool SetEnergyLimits(Spectrum &s, std::optional<double> eMin, std::optional<double> eMax) {
    SpectrumParams &p = s.Params;
    p.EMinAuto = !eMin;
    p.EMaxAuto = !eMax;
    if (eMin)
        p.EMin = *eMin;
    if (eMax)
        p.EMax = *eMax;
    bool kept = true;
    if (const Curve *e = s.pointEnergies()) {
        // One limit that leaves no data discards both, even if the other is usable.
        if ((eMin && *eMin >= (*e)[ClampIndex(s.LastIndex)]) || (eMax && *eMax <= (*e)[0])) {
            p.EMinAuto = p.EMaxAuto = true;
            kept = false;
        }
    }
    IndexRange(s);
    return kept;
}

bool ReadRangeAndOptionFields(Spectrum &s, OptionFieldTexts &fields) {
    SpectrumParams &p = s.Params;
    if (!SetEnergyLimits(s, ParseReal(fields.eMin), ParseReal(fields.eMax))) {
        fields.eMin.clear();
        fields.eMax.clear();
    }
    if (p.Transf2NewGrid) {
        std::optional<double> first = ParseReal(fields.gridFirst);
        std::optional<double> step = ParseReal(fields.gridStep);
        if (!first || !step || *step <= 0.0001 || *first <= 1)
            return false;
        p.EMinGrid = *first;
        p.dENew = *step;
    }
    if (p.Normalize == 2) {
        std::optional<double> atE = ParseReal(fields.normalizeAtE);
        if (!atE)
            return false;
        p.NormalizeAtE = *atE;
    }
    std::optional<long> passes = ParseInteger(fields.smoothDerivs);
    // Clamping before the cast keeps the count within 16 bits: -3 becomes 0 and 40000 becomes
    // 32767.
    p.SmoothMuDer = static_cast<int16_t>(passes ? std::clamp(*passes, 0L, 32767L) : 0);
    return true;
}

} // namespace orven
