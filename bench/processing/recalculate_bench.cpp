// Recalculate(stage 0) of a 4001-point spectrum with every usual step on: calibration, pre-edge
// background, correction by a formula, normalization, a smoothing-spline base line and the
// derivatives. The goal is at most 1 ms per recalculation.
#include "bench_modules.h"

#include "processing/baseline.h"
#include "processing/recalculate.h"
#include "spectra/formula.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace orven;

namespace {

// A K edge at 9000 eV on 4001 points from 8800 to 9400 eV.
std::unique_ptr<Spectrum> edgeSpectrum() {
    auto s = CreateSpectrum("bench.dat", SpectrumKind::Full, nullptr, "bench.dat");
    s->LastIndex = MaxPointIndex;
    for (int i = 0; i <= MaxPointIndex; ++i) {
        double e = 8800 + 0.15 * i;
        double mu = 3e15 * std::pow(e, -4) + 2e11 * std::pow(e, -3) +
                    (1 + std::erf((e - 9000) / 3)) + 0.8 * std::exp(-std::pow((e - 9008) / 4, 2)) +
                    1e-3 * std::sin(7.0 * i);
        (*s->InitialEnergy)[i] = (*s->EnergyRaw)[i] = e;
        (*s->InitialMu)[i] = mu;
    }
    for (int i = 1; i <= MaxPointIndex; ++i)
        (*s->InitialMuDer)[i] = ((*s->InitialMu)[i] - (*s->InitialMu)[i - 1]) /
                                ((*s->EnergyRaw)[i] - (*s->EnergyRaw)[i - 1]);
    (*s->InitialMuDer)[0] = (*s->InitialMuDer)[1];
    SpectrumParams &p = s->Params;
    p.WhereEnergy = 1;
    p.ReperEnergy = 8979;
    p.Background.fill(false);
    p.Background[1] = p.Background[2] = true; // E^-4 and E^-3
    p.BackBegE = 8800;
    p.BackEndE = 8960;
    p.vis_preedge_subtr = true;
    p.muCorr = 2;
    SetFormula(p.correctionFormula, "1+0.1*sin(E/50)");
    p.Normalize = 1;
    p.NormalizePostBegE = 9100;
    p.NormalizePostEndE = 9300;
    p.BaseLine = 2;
    p.BaseLineReg = 0.1;
    p.vis_baseline_subtr = false;
    p.vis_muDer = true;
    IndexRange(*s);
    return s;
}

// `recomputeCorrection`: the correction formula is evaluated again at every point, as after a
// change of its source; otherwise the kept correction curve is applied, as on every other change.
// `baseLine`: the kind of base line (the smoothing spline is the one asked for; the others show
// how much of the time it takes).
void recalculate(benchmark::State &state, bool recomputeCorrection, int16_t baseLine) {
    if (!orven::bench::BindModules()) {
        state.SkipWithError("the modules could not be bound");
        return;
    }
    SpectrumList spectra;
    spectra.append(edgeSpectrum());
    Spectrum &s = spectra.at(0);
    s.Params.BaseLine = baseLine;
    ProcessingHost host;
    ProcessingContext context{spectra, host};
    Recalculate(context, s, false, StageFull, RedrawNone);
    for (auto _ : state) {
        context.correctionChanged = recomputeCorrection;
        Recalculate(context, s, false, StageFull, RedrawNone);
        benchmark::DoNotOptimize(s.Mu->data());
        benchmark::ClobberMemory();
    }
    state.counters["points"] = s.Params.WorkLast - s.Params.WorkFirst + 1;
}

void BM_RecalculateStage0(benchmark::State &state) {
    recalculate(state, false, 2);
}
void BM_RecalculateStage0WithCorrectionCurve(benchmark::State &state) {
    recalculate(state, true, 2);
}
void BM_RecalculateStage0KnotBaseLine(benchmark::State &state) {
    recalculate(state, false, 1);
}
void BM_RecalculateStage0NoBaseLine(benchmark::State &state) {
    recalculate(state, false, -2);
}

// The smoothing-spline base line alone, on the processed curve the chain leaves.
void BM_SmoothingSplineBaseLine(benchmark::State &state) {
    if (!orven::bench::BindModules()) {
        state.SkipWithError("the modules could not be bound");
        return;
    }
    SpectrumList spectra;
    spectra.append(edgeSpectrum());
    Spectrum &s = spectra.at(0);
    ProcessingHost host;
    ProcessingContext context{spectra, host};
    Recalculate(context, s, false, StageFull, RedrawNone);
    for (auto _ : state) {
        ComputeBaseLine(s, host);
        benchmark::DoNotOptimize(s.BaseLineCurve->data());
        benchmark::ClobberMemory();
    }
}

// Fifteen repetitions each, reported as their mean, median and spread.
void Repeated(benchmark::internal::Benchmark *b) {
    b->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);
}

} // namespace

BENCHMARK(BM_RecalculateStage0)->Apply(Repeated);
BENCHMARK(BM_RecalculateStage0WithCorrectionCurve)->Apply(Repeated);
BENCHMARK(BM_RecalculateStage0KnotBaseLine)->Apply(Repeated);
BENCHMARK(BM_RecalculateStage0NoBaseLine)->Apply(Repeated);
BENCHMARK(BM_SmoothingSplineBaseLine)->Apply(Repeated);
