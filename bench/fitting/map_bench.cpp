// χ² maps of the parameters c and d of the default formula "gau(E,m,p)*c+gau(E,n,s)*d" on the
// 1000-point two-peak spectrum, at the peaks it was made of: the exact 100 × 100 map (10000
// vertex evaluations; goal ≤ 0.5 s, `goal` = time / 0.5 s), and the decomposed map of a large
// room of pixels, which shows the cost of ordering the cells.
#include "two_peaks.h"

#include "fitting/chi2map.h"
#include "fitting/statistics.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace orven;
using namespace orven::bench;

namespace {

using Clock = std::chrono::steady_clock;
constexpr double GoalSeconds = 0.5;

// The spectrum with its statistics evaluated at the fitted point.
struct MapSetup {
    SpectrumList spectra;
    FitWorkspace workspace;
    ConstraintSet constraints;
    Statistics statistics;
    std::optional<MapRanges> ranges;

    bool prepare() {
        spectra.append(TwoPeakSpectrum(TwoPeakTruth));
        Spectrum &s = spectra.at(0);
        workspace.rebuild(s, spectra, nullptr);
        statistics.open(workspace, constraints);
        statistics.refresh(workspace, constraints, "");
        if (!statistics.evaluate({s, spectra, workspace, constraints, nullptr, "0", {}}))
            return false;
        ranges = ComputeMapRanges(statistics.table(), 0, 1);
        return ranges.has_value();
    }
    MapInput input() const {
        return MapInputOf(statistics.table(), 0, 1, statistics.fitted().scaled);
    }
};

// A map of pixels × pixels over the setup's ranges; false (the benchmark skipped) when the setup
// cannot be made.
bool prepareMap(benchmark::State &state, MapSetup &setup, Chi2Map &map) {
    if (!BindFittingModules() || !setup.prepare()) {
        state.SkipWithError("cannot evaluate the statistics of the two peaks");
        return false;
    }
    const int pixels = static_cast<int>(state.range(0));
    map.allocate(pixels, pixels);
    map.ranges = *setup.ranges;
    return true;
}

void ExactMap(benchmark::State &state) {
    MapSetup setup;
    Chi2Map map;
    if (!prepareMap(state, setup, map))
        return;
    const int pixels = static_cast<int>(state.range(0));
    const MapInput input = setup.input();
    bool ready = true;
    double total = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        ready = map.computeExact(input, setup.workspace, setup.constraints,
                                 setup.statistics.fitted().scale, {}) &&
                ready;
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double perMap = total / static_cast<double>(state.iterations());
    state.counters["evaluations"] = static_cast<double>(pixels) * pixels;
    state.counters["goal"] = perMap / GoalSeconds;
    state.counters["ready"] = ready ? 1 : 0;
    state.counters["correlation"] = map.layer(MapMode::Exact).correlation.value_or(0);
}
BENCHMARK(ExactMap)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);

void DecomposedMap(benchmark::State &state) {
    MapSetup setup;
    Chi2Map map;
    if (!prepareMap(state, setup, map))
        return;
    const int pixels = static_cast<int>(state.range(0));
    const MapInput input = setup.input();
    for (auto _ : state)
        benchmark::DoNotOptimize(map.computeDecomposed(input, {}));
    state.counters["cells"] = static_cast<double>(pixels) * pixels;
    state.counters["correlation"] = map.layer(MapMode::Decomposed).correlation.value_or(0);
}
BENCHMARK(DecomposedMap)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
