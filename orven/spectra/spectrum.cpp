/*
 * Creates spectra and keeps their parameters, point range and curve lists consistent. New spectra
 * start from the built-in parameters or from those of a defaults spectrum, and adopting defaults
 * goes through the same copying routine in the other direction. IndexRange then translates energy
 * limits into point indices and needs the energies and LastIndex to be set before.
 */
#include "spectra/spectrum.h"

#include <atomic>
#include <climits>

namespace orven {

SpectrumParams BuiltInParams() {
    SpectrumParams p;
    p.Background = {false, true, true, false, false, false, false, false, false, false, false};
    const char *styles[StyleCount] = {
        "200,0,0;0;1",   "0,0,255;0;1",     "255,0,0;0;1",   "0,255,255;0;1", "255,127,0;0;1",
        "255,200,0;0;1", "255,255,255;0;1", "0,150,0;0;1",   "150,0,0;0;1",   "150,0,220;0;1",
        "255,255,0;0;1", "0,0,255;0;1",     "0,127,255;0;1", "0,200,255;0;1", "0,157,255;0;1"};
    // The texts are parsed in order, so the position in the list is the style's index.
    for (int i = 0; i < StyleCount; ++i)
        p.styles[static_cast<size_t>(i)] = ParseLineSpec(styles[i]);
    p.responseFormula.text = "gau(e,0,4)";
    p.correctionFormula.text = "1";
    p.fittingFormula.text = "gau(E,m,p)*c+gau(E,n,s)*d";
    p.fitResponseFormula.text = "gau(e,0,4)";
    return p;
}

namespace {

// Copies every field of the defaults' parameters; the copies of owned parts are deep.
void copyParams(SpectrumParams &target, const SpectrumParams &source, bool ownedParts) {
    // Everything is copied first and the owned parts are dropped afterwards, so a new plain field
    // needs no change here, but a new owned part must be added to the resets.
    target = source;
    if (!ownedParts) {
        target.OwnedNote.reset();
        target.CorrectionCurve.reset();
        target.PointFlags.reset();
        target.BaseLineKnots.reset();
        target.BaseLineKnotFlags.reset();
    }
    if (target.BaseLineKnots)
        target.KnotsValid = true;
    // Copied fit parameters start without their interpolation buffers.
    if (target.FitParameters)
        for (FitParameter &fp : *target.FitParameters)
            fp.interpolation.clear();
}

} // namespace

std::unique_ptr<Spectrum> CreateSpectrum(const std::string &name, SpectrumKind kind,
                                         const Spectrum *defaults, const std::string &fullPath) {
    auto s = std::make_unique<Spectrum>();
    if (kind == SpectrumKind::ParametersOnly) {
        s->Params = BuiltInParams();
    } else {
        // Only a full spectrum takes over the owned parts, such as the note and the baseline
        // knots.
        copyParams(s->Params, defaults ? defaults->Params : BuiltInParams(),
                   kind == SpectrumKind::Full);
    }
    // Curves are value-initialised, which fills them with zeros where they are allocated.
    if (kind == SpectrumKind::Full) {
        for (Owned<Curve> *c :
             {&s->EnergyRaw, &s->Energy, &s->InitialEnergy, &s->InitialMu, &s->Preedge,
              &s->InitialMuDer, &s->Mu, &s->MuDer, &s->MuDer2, &s->I0, &s->I1})
            c->emplace();
        // Replaces the zeros of the two currents by rising values: point 0 holds 1 and 2, point 1
        // holds 2 and 3.
        for (int i = 0; i < CurveSize; ++i) {
            (*s->I0)[static_cast<size_t>(i)] = i + 1;
            (*s->I1)[static_cast<size_t>(i)] = i + 2;
        }
    } else if (kind == SpectrumKind::Special) {
        for (Owned<Curve> *c : {&s->Mu, &s->MuDer, &s->MuDer2, &s->Preedge, &s->Energy})
            c->emplace();
    }
    s->FileName = name;
    // Leaves room for a terminating zero within PATH_MAX.
    s->FullPath = fullPath.substr(0, PATH_MAX - 1);
    return s;
}

void AdoptAsDefaults(Spectrum &defaults, const Spectrum &s) {
    // Copying a spectrum onto itself would still clear the interpolation buffers of its fit
    // parameters.
    if (&defaults == &s)
        return;
    copyParams(defaults.Params, s.Params, true);
}

// Sets RangeFirst and RangeLast to the points within EMin and EMax; an automatic limit is instead
// set from the end point. Energies 7000, 7010, 7020 with limits 7005 and 7020 give indices 1 and
// 2. The searches expect ascending energies.
void IndexRange(Spectrum &s) {
    const Curve *e = s.pointEnergies();
    if (!e)
        return;
    SpectrumParams &p = s.Params;
    // Keeps the index inside the curve even when LastIndex is negative or too large.
    int last = s.LastIndex < 0 ? 0 : s.LastIndex > MaxPointIndex ? MaxPointIndex : s.LastIndex;
    if (p.EMinAuto) {
        p.RangeFirst = 0;
        p.EMin = (*e)[0];
    } else {
        // Remains 0 when no point reaches EMin; likewise RangeLast remains at the last point when
        // all lie above EMax.
        p.RangeFirst = 0;
        for (int i = 0; i <= last; ++i)
            if ((*e)[static_cast<size_t>(i)] >= p.EMin) {
                p.RangeFirst = static_cast<int16_t>(i);
                break;
            }
    }
    if (p.EMaxAuto) {
        p.RangeLast = static_cast<int16_t>(last);
        p.EMax = (*e)[static_cast<size_t>(last)];
    } else {
        p.RangeLast = static_cast<int16_t>(last);
        for (int i = last; i >= 0; --i)
            if ((*e)[static_cast<size_t>(i)] <= p.EMax) {
                p.RangeLast = static_cast<int16_t>(i);
                break;
            }
    }
}

uint64_t NewRevision() {
    // Starts at 1 and is atomic, so calls from several threads get different numbers.
    static std::atomic<uint64_t> next{1};
    return next++;
}

int SpectrumList::indexOf(const Spectrum *s) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == s)
            return static_cast<int>(i);
    return -1;
}

// The pointers lead into `s` and are valid only while it lives; a listed curve may be unallocated.
std::vector<Owned<Curve> *> PointCurves(Spectrum &s) {
    return {&s.EnergyRaw,
            &s.InitialEnergy,
            &s.InitialMu,
            &s.DeconvResult,
            &s.InitialMuDer,
            &s.I0,
            &s.I1,
            &s.DeconvInput,
            &s.ConvOfDeconvMu,
            &s.Energy,
            &s.Preedge,
            &s.Mu,
            &s.MuDer,
            &s.MuDer2,
            &s.RefCurve,
            &s.RefCurveDer,
            &s.ConvOfDeconvWork,
            &s.BaseLineCurve,
            &s.FitCurve,
            &s.FitDerCurve,
            &s.FitDer2Curve,
            &s.PCAorTargetCurve,
            &s.Params.CorrectionCurve};
}

std::vector<const Owned<Curve> *> PointCurves(const Spectrum &s) {
    // The cast only reuses the list above; nothing is changed, and the result makes the curves
    // const again.
    std::vector<Owned<Curve> *> curves = PointCurves(const_cast<Spectrum &>(s));
    return {curves.begin(), curves.end()};
}

} // namespace orven
