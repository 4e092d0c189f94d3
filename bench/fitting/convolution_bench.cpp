// The fit of the two-peak spectrum of 1000 points with its fit convolved with the response
// gau(e,0,4) (the spectrum convolved with it too) against the same fit without convolution, from
// the same start: the time of each fit to its end, the vertex evaluations each takes, and the
// ratios of the fit times and of the times per evaluation (`ratio`, `ratio_per_evaluation`: with
// / without). The goal is a fit with convolution at most 5 times the fit without.
#include "two_peaks.h"

#include "fitting/minimiser.h"
#include "processing/deconvolution.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

using namespace orven;
using namespace orven::bench;

namespace {

using Clock = std::chrono::steady_clock;

struct FitRun {
    double seconds = 0;
    long evaluations = 0;
};

FitRun fit(bool convolved, bool uneven) {
    SpectrumList spectra;
    spectra.append(TwoPeakSpectrum());
    Spectrum &s = spectra.at(0);
    if (uneven)
        for (int i = 0; i < TwoPeakPoints; ++i)
            (*s.Energy)[i] += 0.03 * std::sin(1.0 * i);
    if (convolved) {
        // The spectrum measured with the resolution the fit assumes, so that both fits can
        // reach their spectrum.
        s.Params.FitConv = 1;
        SetFormula(s.Params.fitResponseFormula, "gau(e,0,4)");
        Convolve(0, TwoPeakPoints - 1, 1, s.Params.fitResponseFormula.compiled, *s.Energy, *s.Mu,
                 *s.Mu, nullptr, nullptr);
    }
    FittingHost host;
    ConstraintSet constraints;
    FitWorkspace workspace;
    FitRun run;
    workspace.setChi2Function([&run](const ComparedCurves &) {
        ++run.evaluations;
        return 0.0;
    });
    const Clock::time_point start = Clock::now();
    RunMinimiser({s, spectra, host, workspace, constraints, 0});
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return run;
}

void FitWithAndWithoutConvolution(benchmark::State &state) {
    if (!BindFittingModules()) {
        state.SkipWithError("cannot bind the modules in " ORVEN_BIN_DIR);
        return;
    }
    FitRun with, without;
    for (auto _ : state) {
        const bool uneven = state.range(0) == 1;
        const FitRun a = fit(true, uneven), b = fit(false, uneven);
        with.seconds += a.seconds;
        without.seconds += b.seconds;
        with.evaluations = a.evaluations;
        without.evaluations = b.evaluations;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["with_ms"] = 1e3 * with.seconds / n;
    state.counters["without_ms"] = 1e3 * without.seconds / n;
    state.counters["evaluations_with"] = static_cast<double>(with.evaluations);
    state.counters["evaluations_without"] = static_cast<double>(without.evaluations);
    state.counters["ratio"] = with.seconds / without.seconds;
    state.counters["ratio_per_evaluation"] =
        (with.seconds / static_cast<double>(with.evaluations)) /
        (without.seconds / static_cast<double>(without.evaluations));
}
// Argument 0: the spectrum's equal steps, where the response of e alone is applied by FFT;
// 1: steps made uneven, where the response is a banded matrix. The two fits of uneven steps take
// very different numbers of evaluations, so there the time per evaluation is the one to compare.
BENCHMARK(FitWithAndWithoutConvolution)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
