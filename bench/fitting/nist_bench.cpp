// The NIST StRD nonlinear regression table: for all 27 problems and both certified starts, the
// correct digits (LRE) of the residual sum of squares and the smallest LRE of the parameters,
// for the simplex alone and refined by Levenberg–Marquardt; and for each problem the smallest
// LRE of the standard deviations against the certified ones, from the second differences at the
// certified values and from the Jacobian at the minimum the refinement reaches from them. A
// figure of 6 is six correct digits; "npd" marks a method whose curvature is not positive
// definite (the other one then stands in, and its figure is not that method's). The summary
// counts the problems of lower and average difficulty whose refined sum of squares reaches 6
// digits from both starts.
#include "two_peaks.h"

#include "nist_problems.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

using namespace orven;

namespace {

std::string deviationText(const nist::Deviations &d) {
    if (d.used != d.asked)
        return "npd";
    if (!d.formed)
        return "-";
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", d.smallestDigits);
    return text;
}

void NistTable(benchmark::State &state) {
    if (!bench::BindFittingModules()) {
        state.SkipWithError("cannot bind the modules in " ORVEN_BIN_DIR);
        return;
    }
    int easyRuns = 0, easyReached = 0, fits = 0;
    double seconds = 0;
    for (auto _ : state) {
        std::printf("\n%-9s %-7s %5s | %-12s | %-12s | %5s %5s | %-11s\n", "", "", "", "simplex",
                    "refined", "", "", "σ LRE");
        std::printf("%-9s %-7s %5s | %5s %6s | %5s %6s | %5s %5s | %5s %5s\n", "set", "level",
                    "start", "RSS", "param", "RSS", "param", "LM it", "evals", "diff", "jac");
        for (const std::string &name : nist::Names()) {
            const std::optional<nist::Problem> p = nist::Read(name);
            if (!p) {
                state.SkipWithError(("no NIST data in " + nist::Directory()).c_str());
                return;
            }
            const std::string differences =
                deviationText(nist::DeviationsAtCertified(*p, ErrorMethod::Differences));
            const std::string jacobian = deviationText(
                nist::DeviationsAt(*p, nist::RefinedCertified(*p), ErrorMethod::Jacobian));
            for (int start = 1; start <= 2; ++start) {
                const auto begin = std::chrono::steady_clock::now();
                const nist::Fit fit = nist::FitFrom(*p, start);
                seconds +=
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
                ++fits;
                if (p->difficulty != nist::Difficulty::Higher) {
                    ++easyRuns;
                    easyReached += fit.refined.squares >= 6 ? 1 : 0;
                }
                std::printf("%-9s %-7s %5d | %5.1f %6.1f | %5.1f %6.1f | %5d %5d | %5s %5s\n",
                            name.c_str(), nist::DifficultyName(p->difficulty), start,
                            fit.simplex.squares, fit.simplex.smallest(), fit.refined.squares,
                            fit.refined.smallest(), fit.refinement.iterations,
                            fit.refinement.evaluations, start == 1 ? differences.c_str() : "",
                            start == 1 ? jacobian.c_str() : "");
            }
        }
        std::printf("lower and average difficulty: %d of %d fits reach 6 digits of the RSS\n\n",
                    easyReached, easyRuns);
    }
    state.counters["easy_fits_6_digits"] = easyReached;
    state.counters["easy_fits"] = easyRuns;
    state.counters["ms_per_fit"] = fits > 0 ? 1000 * seconds / fits : 0;
}
BENCHMARK(NistTable)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
