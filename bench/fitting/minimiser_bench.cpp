// The minimiser on the default formula "gau(E,m,p)*c+gau(E,n,s)*d" and a 1000-point two-peak
// spectrum from a fixed start: the time to convergence and the vertex evaluations it takes; and
// one vertex evaluation against the same model and R written in C++ (each iteration times both;
// `ratio` = ours / native).
#include "two_peaks.h"

#include "fitting/minimiser.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace orven;
using namespace orven::bench;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// The largest relative deviation of a fitted parameter from the peaks the spectrum is made of.
double worstRelativeError(const Spectrum &s) {
    const TwoPeakParameters &t = TwoPeakTruth;
    const double truth[] = {t.c, t.d, t.m, t.n, t.p, t.s}; // the letter order of the list
    double worst = 0;
    for (size_t k = 0; k < s.Params.FitParameters->size(); ++k)
        worst = std::max(worst, std::abs((*s.Params.FitParameters)[k].value / truth[k] - 1));
    return worst;
}

void FitToConvergence(benchmark::State &state) {
    if (!BindFittingModules()) {
        state.SkipWithError("cannot bind the modules in " ORVEN_BIN_DIR);
        return;
    }
    FittingHost host;
    ConstraintSet constraints;
    long evaluations = 0;
    uint32_t iterations = 0;
    bool converged = true;
    double r = 0, worst = 0;
    for (auto _ : state) {
        SpectrumList spectra;
        spectra.append(TwoPeakSpectrum());
        FitWorkspace workspace;
        long counted = 0;
        // The χ² function is formed once per vertex evaluation: here it only counts them.
        workspace.setChi2Function([&counted](const ComparedCurves &) {
            ++counted;
            return 0.0;
        });
        const Clock::time_point start = Clock::now();
        const FitOutcome outcome =
            RunMinimiser({spectra.at(0), spectra, host, workspace, constraints, 0});
        state.SetIterationTime(seconds(start));
        converged = converged && outcome == FitOutcome::Converged;
        evaluations = counted;
        iterations = workspace.iterations();
        r = workspace.R(0);
        const Spectrum &fitted = spectra.at(0);
        worst = worstRelativeError(fitted);
    }
    state.counters["evaluations"] = static_cast<double>(evaluations);
    state.counters["iterations"] = iterations;
    state.counters["converged"] = converged ? 1 : 0;
    state.counters["R"] = r;
    state.counters["worst_relative_error"] = worst;
}
BENCHMARK(FitToConvergence)->UseManualTime()->Unit(benchmark::kMillisecond);

// The model and R of the formula evaluated directly, as the limit of one vertex evaluation.
double nativeMisfit(const Spectrum &s, const TwoPeakParameters &q, Curve &fit) {
    double squares = 0, norm = 0;
    for (int i = 0; i < TwoPeakPoints; ++i) {
        const double e = (*s.Energy)[i], y = (*s.Mu)[i];
        fit[i] = Gauss(e, q.m, q.p) * q.c + Gauss(e, q.n, q.s) * q.d;
        squares += (fit[i] - y) * (fit[i] - y);
        norm += y * y;
    }
    return 100 * std::sqrt(squares / norm);
}

void EvaluateVertex(benchmark::State &state) {
    if (!BindFittingModules()) {
        state.SkipWithError("cannot bind the modules in " ORVEN_BIN_DIR);
        return;
    }
    SpectrumList spectra;
    spectra.append(TwoPeakSpectrum());
    Spectrum &s = spectra.at(0);
    FitWorkspace workspace;
    workspace.rebuild(s, spectra, nullptr);
    Curve native{};
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        workspace.evaluate(0);
        benchmark::DoNotOptimize(workspace.R(0));
        ours += seconds(start);
        start = Clock::now();
        benchmark::DoNotOptimize(nativeMisfit(s, TwoPeakStart, native));
        theirs += seconds(start);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_us"] = 1e6 * ours / n;
    state.counters["native_us"] = 1e6 * theirs / n;
    state.counters["ratio"] = ours / theirs;
}
BENCHMARK(EvaluateVertex)->Unit(benchmark::kMicrosecond);

} // namespace
