// The run of a deconvolution or convolution and the state it leaves: which curve is the source
// of mu, which result is present, and the four working curves.
#include "processing/deconvolution.h"

#include "processing/deconvolution_response.h"
#include "spectra/formula.h"
#include "spectra/numbers.h"

#include "platform/progress.h"

#include <memory>

namespace orven {
namespace {

constexpr int Deconvolution = 1, Convolution = 2;

// The result and its three companions exist together: the result starts as the measured mu.
void createWorkingCurves(Spectrum &s) {
    // Curves left by an earlier successful run are kept, because that result may be the source of
    // mu for this one.
    if (s.DeconvResult)
        return;
    s.DeconvResult.emplace(*s.InitialMu);
    s.DeconvInput.emplace(ZeroCurve());
    s.ConvOfDeconvMu.emplace(ZeroCurve());
    s.ConvOfDeconvWork.emplace(ZeroCurve());
}

void releaseWorkingCurves(Spectrum &s) {
    s.DeconvResult.reset();
    s.DeconvInput.reset();
    s.ConvOfDeconvMu.reset();
    s.ConvOfDeconvWork.reset();
}

// One deconvolution or convolution of `DeconvInput` into `DeconvResult`.
bool runOnce(Spectrum &s, int kind, const Curve *i0Result, Window window) {
    if (kind == Deconvolution)
        return Deconvolve(s, i0Result, window);
    return Convolve(s.Params.RangeFirst, s.Params.RangeLast, s.Params.ModeTF,
                    s.Params.responseFormula.compiled, *s.EnergyRaw, *s.DeconvResult,
                    *s.DeconvInput, i0Result, window);
}

// The i0/i1 mode: i0 first, then i1, whose result becomes mu with the first result.
bool runOnCurrents(Spectrum &s, int kind, Window window) {
    if (kind == Deconvolution)
        return DeconvolveCurrents(s, window);
    *s.DeconvInput = *s.I0;
    if (!runOnce(s, kind, nullptr, window))
        return false;
    // The second pass writes DeconvResult too, so the i0 result is set aside in a curve of its
    // own.
    const auto i0Result = std::make_unique<Curve>(*s.DeconvResult);
    *s.DeconvInput = *s.I1;
    return runOnce(s, kind, i0Result.get(), window);
}

} // namespace

bool Run(Spectrum &s, ProcessingHost &host, DeconvolutionControls &controls) {
    // The caption doubles as the running flag: a call that finds "Stop" only resets the button and
    // leaves the spectrum alone.
    if (controls.startCaption() == "Stop") {
        controls.setStartCaption("Start");
        controls.refresh();
        return false;
    }
    const int kind = s.Params.ConvDeconv;
    if ((kind != Deconvolution && kind != Convolution) || !s.InitialMu || !s.EnergyRaw)
        return false;
    const Window window = host.progressWindow();
    double alpha = s.Params.DecRegularizer;
    if (kind == Deconvolution) {
        if (const auto text = controls.regularizerText()) {
            const auto value = ParseReal(*text);
            if (!value)
                return false;
            alpha = *value;
        }
        // The evidence needs ln α, and a penalty that rewards roughness has no meaning.
        if (!(alpha > 0)) {
            // The negated test also catches NaN, which alpha <= 0 would let through.
            ShowDeconvolutionError(host.window(), "The regularizer must be a positive number");
            return false;
        }
    }
    // A cleared formula, as AcceptResponseFormula leaves after a failure, ends the run without a
    // message. Both limits are inclusive: 10 … 12 is 3 points and is refused, 10 … 13 is 4 and
    // runs.
    if (s.Params.responseFormula.compiled[0] == 0 ||
        !EnoughPoints(s.Params.RangeLast - s.Params.RangeFirst + 1, host.window()))
        return false;

    // The early returns all lie above this line, so the caption is set back on success and failure
    // alike, and a rejected α does not reach the parameters.
    controls.setStartCaption("Stop");
    if (kind == Deconvolution) {
        s.Params.DecRegularizer = alpha;
        controls.showRegularizer(ScientificText(alpha, 12));
    }
    createWorkingCurves(s);
    bool ok;
    if (controls.applyToCurrents() && s.I0 && s.I1) {
        controls.lockApplyToInitialSpectrum();
        ok = runOnCurrents(s, kind, window);
    } else {
        // Without an earlier result the check box is ignored. With one and the box clear, the run
        // takes the current source, which can be that earlier result, so runs can build on each
        // other. The input is a copy because DeconvResult is overwritten.
        const bool fromInitial = s.HasConvOfDeconv != 0 && controls.applyToInitialSpectrum();
        *s.DeconvInput = fromInitial ? *s.InitialMu : *s.muSource();
        ok = runOnce(s, kind, nullptr, window);
    }

    // The kind itself is stored, so that SelectConvDeconv can tell whether the present result
    // belongs to its check box.
    s.HasConvOfDeconv = ok ? static_cast<uint8_t>(kind) : 0;
    if (ok) {
        s.MuSource = MuSourceKind::DeconvResult;
        std::copy(s.ConvOfDeconvMu->begin() + s.Params.RangeFirst,
                  s.ConvOfDeconvMu->begin() + s.Params.RangeLast + 1,
                  s.ConvOfDeconvWork->begin() + s.Params.RangeFirst);
    } else {
        // A failed run discards an earlier result as well, so the source of mu must not stay on
        // DeconvResult.
        s.MuSource = MuSourceKind::InitialMu;
        releaseWorkingCurves(s);
    }
    platform::ReportProgress(window, platform::ProgressClear, 0, 0);
    controls.setStartCaption("Start");
    controls.refresh();
    return ok;
}

// With a deconvolution present, checking kind 2 sets ConvDeconv to 2 but returns false and leaves
// the source of mu alone; clearing kind 1 sets ConvDeconv to 0, selects the measured mu and
// returns true.
bool SelectConvDeconv(Spectrum &s, int kind, bool checked) {
    s.Params.ConvDeconv = static_cast<int16_t>(checked ? kind : 0);
    if (s.HasConvOfDeconv != kind)
        return false;
    s.MuSource = checked ? MuSourceKind::DeconvResult : MuSourceKind::InitialMu;
    return true;
}

bool AcceptResponseFormula(SpectrumParams &p, const std::string &text, Window owner) {
    // Compiling into a local keeps the spectrum's formula intact until success; failure then
    // clears just the compiled member.
    Formula accepted;
    if (SetFormula(accepted, text)) {
        p.responseFormula = accepted;
        return true;
    }
    ShowDeconvolutionError(owner, "Wrong formula format for the response function");
    p.responseFormula.compiled = CompiledFormula{};
    return false;
}

} // namespace orven
