#include "processing/recalculate.h"

#include "processing/background.h"
#include "processing/baseline.h"
#include "processing/calibration.h"
#include "processing/correction.h"
#include "processing/derivatives.h"
#include "processing/grid.h"
#include "processing/integral.h"
#include "processing/normalization.h"
#include "processing/span.h"
#include "processing/special.h"

namespace orven {
namespace {

// Starts the processed curves as copies of the source curve on the measured energies.
void copySource(Spectrum &s) {
    SpectrumParams &p = s.Params;
    const Curve *source = s.muSource();
    if (!source || !s.Mu || !s.Energy || !s.EnergyRaw)
        return;
    int last = ClampIndex(s.LastIndex);
    std::copy_n(source->begin(), last + 1, s.Mu->begin());
    std::copy_n(s.EnergyRaw->begin(), last + 1, s.Energy->begin());
    p.WorkFirst = p.RangeFirst;
    p.WorkLast = p.RangeLast;
    if (s.ConvOfDeconvMu) {
        if (!s.ConvOfDeconvWork)
            s.ConvOfDeconvWork.emplace(ZeroCurve());
        std::copy_n(s.ConvOfDeconvMu->begin(), last + 1, s.ConvOfDeconvWork->begin());
    }
}

void process(ProcessingContext &context, Spectrum &s, uint8_t stage) {
    Calibrate(s, context.host);
    IndexRange(s);
    if (stage >= StageDerivatives)
        return;
    copySource(s);
    NewGrid(s, context.host);
    if (context.correctionChanged) {
        ComputeCorrectionCurve(s, context.host);
        context.correctionChanged = false;
    }
    FitBackground(s);
    SubtractBackground(s);
    ApplyCorrection(s);
    NormalizeMu(s);
}

} // namespace

void Recalculate(ProcessingContext &context, Spectrum &s, bool checkLimits, uint8_t stage,
                 uint8_t redraw) {
    if (checkLimits) {
        double eMin = s.Params.EMin, eMax = s.Params.EMax;
        if (!context.host.readRangeAndOptionFields(s))
            return;
        if (s.Params.EMin != eMin || s.Params.EMax != eMax)
            redraw = RedrawAll;
    }
    if (!s.IsSpecial)
        process(context, s, stage);
    // The spectrum changed (a special one is formed again), and so may those formed from it.
    s.Revision = NewRevision();
    Specials(context.spectra, context.host);
    if (stage < StageDerivatives)
        ComputeBaseLine(s, context.host);
    if (stage <= StageDerivatives)
        Derivatives(s);
    // The derivatives of a special spectrum are now this step's, not its forming's: it is formed
    // anew by the next recalculation, as if every special spectrum were formed every time.
    if (s.IsSpecial)
        s.Revision = NewRevision();
    RangeIntegral(s, context.host);
    if (redraw != RedrawNone)
        context.host.redraw(redraw);
}

} // namespace orven
