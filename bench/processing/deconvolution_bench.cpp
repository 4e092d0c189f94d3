// The deconvolution at 500 and 1000 points, with its split (response matrix, WᵀW, log det,
// eigen-decomposition), against the same mathematics done with reference LAPACK in the same
// run: dgemm for WᵀW, dgetrf for the determinant, dsyev for the eigen-decomposition. Each
// iteration times both; the counters give the phases in milliseconds and `ratio` = our total /
// LAPACK's total (the "Time" column is our total).
#include "bench_modules.h"

#include "processing/deconvolution.h"
#include "processing/deconvolution_matrix.h"
#include "processing/deconvolution_response.h"
#include "shell/libraries.h"
#include "spectra/formula.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <vector>

extern "C" {
void dgemm_(const char *transa, const char *transb, const int *m, const int *n, const int *k,
            const double *alpha, const double *a, const int *lda, const double *b, const int *ldb,
            const double *beta, double *c, const int *ldc);
void dgetrf_(const int *m, const int *n, double *a, const int *lda, int *ipiv, int *info);
void dsyev_(const char *jobz, const char *uplo, const int *n, double *a, const int *lda, double *w,
            double *work, const int *lwork, int *info);
}

namespace {

using orven::SquareMatrix;
using Clock = std::chrono::steady_clock;

// Both sides must use the same weight: it goes into the spectrum's parameters for Deconvolve and
// directly into the two penalty steps below.
constexpr double Alpha = 0.01;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A Cu K edge with a white line, n points 0.5 eV apart, ready for a deconvolution.
std::unique_ptr<orven::Spectrum> edgeSpectrum(int n) {
    auto s = orven::CreateSpectrum("bench", orven::SpectrumKind::Full, nullptr, "bench");
    s->LastIndex = static_cast<int16_t>(n - 1);
    for (int i = 0; i < n; ++i) {
        // The edge, x = 0, falls on point 160, and the white line peaks at x = 6, point 172, where
        // the curve is about 0.5 + 0.42 + 0.9 = 1.82. Both sizes cover it: 500 points end at
        // 9149.5 eV.
        const double e = 8900 + 0.5 * i, x = e - 8980;
        (*s->EnergyRaw)[static_cast<size_t>(i)] = e;
        (*s->InitialMu)[static_cast<size_t>(i)] =
            0.5 + std::atan(x / 1.5) / std::numbers::pi + 0.9 * std::exp(-(x - 6) * (x - 6) / 12.5);
    }
    orven::IndexRange(*s);
    s->Params.DecRegularizer = Alpha;
    orven::SetFormula(s->Params.responseFormula, "gau(e,0,4)");
    s->DeconvResult.emplace(*s->InitialMu);
    s->DeconvInput.emplace(*s->InitialMu);
    s->ConvOfDeconvMu.emplace(orven::ZeroCurve());
    return s;
}

struct Phases {
    // Times in milliseconds. ourPhases leaves `total` at 0, because our total is measured around
    // Deconvolve itself.
    double matrix = 0, product = 0, logdet = 0, eigen = 0, total = 0;
};

// Our phases one by one, as the deconvolution runs them.
Phases ourPhases(const orven::Spectrum &s) {
    // RangeLast is an inclusive index, hence the + 1.
    const int n = s.Params.RangeLast + 1;
    Phases t;
    auto start = Clock::now();
    SquareMatrix w(n);
    orven::ResponseRows response(s.Params.responseFormula.compiled, s.EnergyRaw->data(), n,
                                 nullptr);
    for (int i = 0; i < n; ++i)
        response.normalisedRow(i, w[i]);
    t.matrix = millisecondsSince(start);

    start = Clock::now();
    // Allocating both matrices counts towards the product time. `scratch` serves Gram first and is
    // reused for the determinant.
    SquareMatrix a(n), scratch(n);
    orven::Gram(w, a, scratch, nullptr);
    t.product = millisecondsSince(start);
    // The penalty is added between two clock readings, so no phase includes it; the LAPACK side
    // leaves it out of its phases in the same way.
    orven::AddSmoothnessPenalty(a, s.EnergyRaw->data(), Alpha);

    start = Clock::now();
    // The determinant gets a copy so that `a` is still whole for the eigen-decomposition. The copy
    // is timed, like the copy into `lu` on the LAPACK side.
    scratch.copyFrom(a);
    benchmark::DoNotOptimize(orven::Log10Determinant(scratch));
    t.logdet = millisecondsSince(start);

    start = Clock::now();
    std::vector<double> d(static_cast<size_t>(n)), e(static_cast<size_t>(n));
    uint8_t fail = 0;
    orven::Lib()._HHRED_ALL(nullptr, static_cast<int16_t>(n), d.data(), e.data(), a.rows(), 1e-14,
                            &fail);
    t.eigen = millisecondsSince(start);
    return t;
}

// The same mathematics with column-major arrays and reference LAPACK.
Phases lapackDeconvolution(const orven::Spectrum &s, std::vector<double> &x) {
    const int n = s.Params.RangeLast + 1;
    const double *energy = s.EnergyRaw->data();
    const double *y = s.DeconvInput->data();
    const size_t nn = static_cast<size_t>(n) * n;
    Phases t;
    const auto begin = Clock::now();

    // Row i of W, stored contiguously, is column i of Wᵀ in column-major order.
    auto start = Clock::now();
    std::vector<double> wt(nn);
    orven::ResponseRows response(s.Params.responseFormula.compiled, energy, n, nullptr);
    for (int i = 0; i < n; ++i)
        response.normalisedRow(i, wt.data() + static_cast<size_t>(i) * n);
    t.matrix = millisecondsSince(start);

    // b = Wᵀ(y - y0). Taking off the first value here and adding it back in x makes a constant
    // curve come out exactly: if y is 1.2 everywhere, b is 0 and x stays 1.2.
    std::vector<double> b(static_cast<size_t>(n), 0.0);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k)
            b[static_cast<size_t>(k)] += (y[i] - y[0]) * wt[static_cast<size_t>(i) * n + k];

    start = Clock::now();
    std::vector<double> a(nn);
    const double one = 1, zero = 0;
    // As `wt` holds Wᵀ in column-major order, "N", "T" gives Wᵀ·W. dgemm fills both triangles,
    // which dgetrf needs because it factors a general matrix.
    dgemm_("N", "T", &n, &n, &n, &one, wt.data(), &n, wt.data(), &n, &zero, a.data(), &n);
    t.product = millisecondsSince(start);
    // Only interior points have a neighbour on each side, so the two ends add no term.
    // Neighbouring energies must differ, or the reciprocals divide by zero.
    for (int k = 1; k + 1 < n; ++k) {
        const double left = 1 / (energy[k] - energy[k - 1]),
                     right = 1 / (energy[k + 1] - energy[k]);
        // These weights give the change of slope at point k, which is zero for a straight line. At
        // 0.5 eV spacing they are 2, -4, 2, so the centre element of the 3 by 3 block gains 0.01 ·
        // 2 · 16 = 0.32 and each corner 0.08.
        const double dk[3] = {left, -(left + right), right};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                a[static_cast<size_t>(k - 1 + c) * n + (k - 1 + r)] +=
                    Alpha * right * dk[r] * dk[c];
    }

    start = Clock::now();
    // dgetrf overwrites its matrix with the factors, and dsyev still needs `a`.
    std::vector<double> lu(a);
    std::vector<int> pivots(static_cast<size_t>(n));
    int info = 0;
    dgetrf_(&n, &n, lu.data(), &n, pivots.data(), &info);
    // The determinant is, up to sign, the product of the diagonal of U. Row exchanges change only
    // the sign, which fabs drops, so the pivots are not read. Summing logarithms stays in range:
    // 500 diagonal elements of 0.1 give -500, while their product, 1e-500, would underflow a
    // double.
    long double logdet = 0;
    for (int k = 0; k < n; ++k)
        logdet +=
            std::log10(std::fabs(static_cast<long double>(lu[static_cast<size_t>(k) * n + k])));
    benchmark::DoNotOptimize(logdet);
    t.logdet = millisecondsSince(start);

    start = Clock::now();
    std::vector<double> lambda(static_cast<size_t>(n));
    int lwork = -1;
    double size = 0;
    // A workspace query again; it leaves `a` untouched. Here it is part of the timed phase.
    dsyev_("V", "U", &n, a.data(), &n, lambda.data(), &size, &lwork, &info);
    lwork = static_cast<int>(size);
    std::vector<double> work(static_cast<size_t>(lwork));
    // From here on `a` holds the eigenvectors, no longer the matrix.
    dsyev_("V", "U", &n, a.data(), &n, lambda.data(), work.data(), &lwork, &info);
    t.eigen = millisecondsSince(start);

    // x = y0 + Σ v_k (v_k·b)/λ_k and the check convolution W·x; eigenvector k is column k.
    x.assign(static_cast<size_t>(n), y[0]);
    for (int k = 0; k < n; ++k) {
        const double *v = a.data() + static_cast<size_t>(k) * n;
        // The projection on v is summed in full before x changes, and is divided by its eigenvalue
        // as it is added.
        double c = 0;
        for (int j = 0; j < n; ++j)
            c += v[j] * b[static_cast<size_t>(j)];
        for (int j = 0; j < n; ++j)
            x[static_cast<size_t>(j)] += v[j] * c / lambda[static_cast<size_t>(k)];
    }
    // W·x is computed before the total is read, so it counts in LAPACK's total although no phase
    // shows it.
    std::vector<double> check(static_cast<size_t>(n), 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            check[static_cast<size_t>(i)] +=
                wt[static_cast<size_t>(i) * n + j] * x[static_cast<size_t>(j)];
    benchmark::DoNotOptimize(check.data());
    t.total = millisecondsSince(begin);
    return t;
}

void deconvolution(benchmark::State &state) {
    // Binding comes first because the phases call the linear algebra module through Lib().
    if (!orven::bench::BindModules()) {
        state.SkipWithError("the modules cannot be bound");
        return;
    }
    const int n = static_cast<int>(state.range(0));
    auto s = edgeSpectrum(n);
    Phases ours, theirs;
    double maxDifference = 0;
    std::vector<double> x;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!orven::Deconvolve(*s, nullptr, nullptr)) {
            state.SkipWithError("the deconvolution failed");
            return;
        }
        const double total = millisecondsSince(start);
        // Only Deconvolve counts as the iteration's time. The library expects seconds, so 250 ms
        // is passed as 0.25.
        state.SetIterationTime(total / 1000);
        // The phases are a second, separate computation on the same spectrum, so they need not add
        // up to `total`.
        Phases p = ourPhases(*s);
        const Phases q = lapackDeconvolution(*s, x);
        // Keeps the largest difference between the two solutions over all points and iterations. x
        // has RangeLast + 1 elements, so the spectrum's range must cover all n points.
        for (int i = 0; i < n; ++i)
            maxDifference =
                std::max(maxDifference, std::fabs(x[static_cast<size_t>(i)] -
                                                  (*s->DeconvResult)[static_cast<size_t>(i)]));
        ours.total += total;
        ours.matrix += p.matrix;
        ours.product += p.product;
        ours.logdet += p.logdet;
        ours.eigen += p.eigen;
        theirs.total += q.total;
        theirs.matrix += q.matrix;
        theirs.product += q.product;
        theirs.logdet += q.logdet;
        theirs.eigen += q.eigen;
    }
    // The sums grow with each iteration, and this flag divides them by the iteration count: 30 ms
    // over 3 iterations is shown as 10.
    const auto average = [](double v) {
        return benchmark::Counter(v, benchmark::Counter::kAvgIterations);
    };
    state.counters["matrix_ms"] = average(ours.matrix);
    state.counters["WtW_ms"] = average(ours.product);
    state.counters["logdet_ms"] = average(ours.logdet);
    state.counters["eigen_ms"] = average(ours.eigen);
    state.counters["lapack_total_ms"] = average(theirs.total);
    state.counters["dgemm_ms"] = average(theirs.product);
    state.counters["dgetrf_ms"] = average(theirs.logdet);
    state.counters["dsyev_ms"] = average(theirs.eigen);
    // Both sums cover the same iterations, so the count cancels and no averaging flag is needed.
    state.counters["ratio"] = ours.total / theirs.total;
    // Takes each side's determinant time off its total. With 300 and 60 ms for ours against 400
    // and 100 ms, the result is 240 / 300 = 0.8, where `ratio` gives 0.75.
    state.counters["ratio_without_det"] =
        (ours.total - ours.logdet) / (theirs.total - theirs.logdet);
    state.counters["max_dx"] = maxDifference;
}

// Manual time is essential here: the loop body also runs the separate phases and LAPACK, which
// would otherwise count in the "Time" column.
BENCHMARK(deconvolution)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
