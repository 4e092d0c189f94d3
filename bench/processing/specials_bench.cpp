// Loading a project of two measured spectra and N difference spectra of them: every spectrum is
// recalculated in list order, as loading does, and every recalculation brings the special
// spectra up to date. The time per special spectrum (`per_special_us`) stays flat when the work
// grows linearly with N.
#include "bench_modules.h"

#include "processing/recalculate.h"
#include "processing/special.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

using namespace orven;

namespace {

// 4001 points from 8800 eV in steps of 0.15 eV: an edge at 9000 eV of height `step`.
std::unique_ptr<Spectrum> measured(double step) {
    auto s = CreateSpectrum("bench.dat", SpectrumKind::Full, nullptr, "bench.dat");
    s->LastIndex = MaxPointIndex;
    for (int i = 0; i <= MaxPointIndex; ++i) {
        const double e = 8800 + 0.15 * i;
        (*s->InitialEnergy)[i] = (*s->EnergyRaw)[i] = e;
        (*s->InitialMu)[i] = step * (1 + std::erf((e - 9000) / 3));
    }
    SpectrumParams &p = s->Params;
    p.Background.fill(false);
    p.vis_preedge_subtr = false;
    p.Normalize = -1;
    p.BaseLine = -2;
    IndexRange(*s);
    return s;
}

SpectrumList projectOf(int differences) {
    SpectrumList spectra;
    spectra.append(measured(1.0));
    spectra.append(measured(0.8));
    for (int k = 0; k < differences; ++k) {
        auto s = CreateSpectrum("special", SpectrumKind::Special, nullptr, "special");
        DefineSpecial(*s, SpecialDifference, false, 1, 2);
        spectra.append(std::move(s));
    }
    return spectra;
}

void BM_LoadDifferenceSpectra(benchmark::State &state) {
    if (!orven::bench::BindModules()) {
        state.SkipWithError("the modules could not be bound");
        return;
    }
    const int differences = static_cast<int>(state.range(0));
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SpectrumList spectra = projectOf(differences);
        ProcessingHost host;
        ProcessingContext context{spectra, host};
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < spectra.count(); ++i)
            Recalculate(context, spectra.at(i), false, StageFull, RedrawNone);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(spectra.at(spectra.count() - 1).Mu->data());
    }
    state.counters["per_special_us"] =
        1e6 * seconds / static_cast<double>(state.iterations()) / differences;
}

} // namespace

BENCHMARK(BM_LoadDifferenceSpectra)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->Unit(benchmark::kMillisecond);
