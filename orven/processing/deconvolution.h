// Deconvolution and convolution of a spectrum with the response function R(e, E) of the
// instrument, run on the measured points inside the energy limits when the user presses
// "Start". The result becomes the curve all further processing starts from.
#pragma once

#include "processing/host.h"
#include "spectra/spectrum.h"

#include "platform/window.h"

#include <cstdint>
#include <optional>
#include <string>

namespace orven {

/// The controls of the main window's deconvolution group that a run reads and sets.
class DeconvolutionControls {
public:
    virtual ~DeconvolutionControls() = default;
    /// The text of the "regularizer" field; nothing when there is no such field, so that the
    /// spectrum's own `DecRegularizer` stands.
    virtual std::optional<std::string> regularizerText() { return std::nullopt; }
    /// Shows the regularizer a run used.
    virtual void showRegularizer(const std::string &) {}
    /// "apply to i0 and i1" is checked.
    virtual bool applyToCurrents() { return false; }
    /// "apply to initial spectrum" is checked.
    virtual bool applyToInitialSpectrum() { return false; }
    /// Checks "apply to initial spectrum" and disables it (a run on the currents always starts
    /// from the measured currents).
    virtual void lockApplyToInitialSpectrum() {}
    /// The caption of the "Start" button ("Start" or "Stop").
    virtual std::string startCaption() { return "Start"; }
    virtual void setStartCaption(const std::string &) {}
    /// Refreshes the group's check marks and enabling after the spectrum's state changed.
    virtual void refresh() {}
};

/// Handler of the "Start" button. Reads α (deconvolution only; a field that is not a number
/// cancels the run), runs the deconvolution or the convolution chosen by `ConvDeconv` on the
/// current source of mu, or twice on the currents i0 and i1, and keeps the result as the new
/// source of mu. Any failure or interruption leaves the spectrum without result. True when a
/// result was made; the caller then recalculates the spectrum (stage 0, redraw 255), which also
/// repaints the graph.
bool Run(Spectrum &s, ProcessingHost &host, DeconvolutionControls &controls);

/// Deconvolves `DeconvInput` over `RangeFirst` … `RangeLast` into `DeconvResult`, with the
/// check convolution in `ConvOfDeconvMu` and the statistics `LogDetG`, `LogEvidence`,
/// `ResidualRatio`. `i0Result` is the first pass's result in the i0/i1 mode (then the input is
/// i1 and the result becomes mu), null otherwise. Reports progress to and polls stop requests of
/// `window`, which also owns the messages. False after a message or an interruption; the
/// spectrum's curves and statistics are then unchanged.
bool Deconvolve(Spectrum &s, const Curve *i0Result, Window window);

/// The i0/i1 mode of the deconvolution: i0 is deconvolved, then i1, and the two results become
/// mu in `DeconvResult` by `ModeTF` (the check convolution and the statistics are those of the
/// second). The same points, response and α serve both, so the response matrix and its
/// decomposition are made once. False after a message or an interruption.
bool DeconvolveCurrents(Spectrum &s, Window window);

/// Convolves `input` over the points first … last at `energies` with the compiled response
/// formula into `output` (only those points are written, and only on success). With `i0Result`
/// (the i0/i1 mode's second pass, `input` being i1) the output becomes mu by `modeTF`. Progress
/// goes to `window` as "integrating", one step per point. False after a message or an
/// interruption.
bool Convolve(int first, int last, int16_t modeTF, const CompiledFormula &formula,
              const Curve &energies, Curve &output, const Curve &input, const Curve *i0Result,
              Window window);

/// The "deconvolution" (kind 1) or "convolution" (kind 2) check box was set to `checked`:
/// `ConvDeconv` follows it and, when a result of that kind is present, so does the source of mu.
/// True when the spectrum must be recalculated (stage 0, redraw 255).
bool SelectConvDeconv(Spectrum &s, int kind, bool checked);

/// "ok" of the response formula: checks and compiles `text`. On success it becomes the
/// spectrum's response formula (the caller keeps it as the default in the settings file); on
/// failure the message is shown and the compiled formula is cleared, so that a run does nothing.
bool AcceptResponseFormula(SpectrumParams &p, const std::string &text, Window owner);

} // namespace orven
