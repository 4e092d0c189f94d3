// _HHRED_ALL against LAPACK dsyev (tridiagonal reduction and implicit QL/QR with vectors, the
// same class of algorithm) and dsyevd (divide and conquer), on the same random symmetric
// matrices; prints the time ratios at the end.
#include "linalg.h"

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

extern "C" {
// The Fortran interface takes each argument by address, scalars included, and reads matrices in
// column-major order.
void dsyev_(const char *jobz, const char *uplo, const int *n, double *a, const int *lda, double *w,
            double *work, const int *lwork, int *info);
void dsyevd_(const char *jobz, const char *uplo, const int *n, double *a, const int *lda, double *w,
             double *work, const int *lwork, int *iwork, const int *liwork, int *info);
}

namespace {

// main walks this list twice, once to register the runs and once to print the table, so an order
// added here appears in both. hhredAll narrows each order to int16_t, which limits the values to
// 32767.
const int orders[] = {250, 500, 1000};

// A random symmetric matrix with elements in [-1, 1], row-major, one per order.
const std::vector<double> &testMatrix(int n) {
    // The cache lives for the whole program, so all three routines get the same matrix for one
    // order. References to map elements stay valid when other orders are inserted, so callers may
    // keep theirs.
    static std::map<int, std::vector<double>> matrices;
    std::vector<double> &a = matrices[n];
    if (a.empty()) {
        // Seeding with the order makes the matrix the same in each run of the program. Only the
        // lower triangle is drawn and then mirrored: 31375 draws for n = 250.
        std::mt19937_64 random(n);
        std::uniform_real_distribution<double> element(-1.0, 1.0);
        a.resize(static_cast<std::size_t>(n) * n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j <= i; ++j)
                a[static_cast<std::size_t>(i) * n + j] = a[static_cast<std::size_t>(j) * n + i] =
                    element(random);
    }
    return a;
}

void hhredAll(benchmark::State &state, int n) {
    const std::vector<double> &a = testMatrix(n);
    std::vector<double> storage(a.size()), d(n), e(n);
    std::vector<double *> rows(n);
    for (auto _ : state) {
        // The rows are refilled each time: the routine overwrites them and may exchange them.
        for (int i = 0; i < n; ++i)
            rows[i] = storage.data() + static_cast<std::size_t>(i) * n;
        // This copy is timed, as it is in the two LAPACK loops, so the ratios compare equal work.
        std::copy(a.begin(), a.end(), storage.begin());
        uint8_t fail = 0;
        if (!_HHRED_ALL(nullptr, static_cast<int16_t>(n), d.data(), e.data(), rows.data(), 1e-14,
                        &fail) ||
            fail != 0)
            state.SkipWithError("no convergence");
        benchmark::DoNotOptimize(d.data());
    }
}

void dsyev(benchmark::State &state, int n) {
    const std::vector<double> &a = testMatrix(n);
    std::vector<double> columns(a.size()), w(n);
    // With lwork = -1 LAPACK only reports the best workspace length, as a double in `size`. The
    // query and the allocation stay outside the timed loop.
    int lwork = -1, info = 0;
    double size = 0;
    dsyev_("V", "U", &n, columns.data(), &n, w.data(), &size, &lwork, &info);
    lwork = static_cast<int>(size);
    std::vector<double> work(lwork);
    for (auto _ : state) {
        // dsyev replaces its input with the eigenvectors, so each iteration needs a fresh copy.
        std::copy(a.begin(), a.end(), columns.begin()); // symmetric: row- and column-major agree
        dsyev_("V", "U", &n, columns.data(), &n, w.data(), work.data(), &lwork, &info);
        if (info != 0)
            state.SkipWithError("dsyev failed");
        benchmark::DoNotOptimize(w.data());
    }
}

void dsyevd(benchmark::State &state, int n) {
    const std::vector<double> &a = testMatrix(n);
    std::vector<double> columns(a.size()), w(n);
    // The divide and conquer routine needs an integer workspace as well, so one query returns two
    // lengths: `size` as a double and `isize` as an int.
    int lwork = -1, liwork = -1, info = 0, isize = 0;
    double size = 0;
    dsyevd_("V", "U", &n, columns.data(), &n, w.data(), &size, &lwork, &isize, &liwork, &info);
    lwork = static_cast<int>(size);
    liwork = isize;
    std::vector<double> work(lwork);
    std::vector<int> iwork(liwork);
    for (auto _ : state) {
        std::copy(a.begin(), a.end(), columns.begin());
        dsyevd_("V", "U", &n, columns.data(), &n, w.data(), work.data(), &lwork, iwork.data(),
                &liwork, &info);
        if (info != 0)
            state.SkipWithError("dsyevd failed");
        benchmark::DoNotOptimize(w.data());
    }
}

// Builds the key shared by registration and by the lookup after the runs, for example "dsyev/500".
// Both must use it, or the table finds no times.
std::string name(const char *routine, int n) {
    return std::string(routine) + "/" + std::to_string(n);
}

} // namespace

int main(int argc, char **argv) {
    for (int n : orders) {
        benchmark::RegisterBenchmark(name("HHRED_ALL", n).c_str(), hhredAll, n)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(name("dsyev", n).c_str(), dsyev, n)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(name("dsyevd", n).c_str(), dsyevd, n)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%6s  %22s  %23s\n", "n", "HHRED_ALL / dsyev", "HHRED_ALL / dsyevd");
    for (int n : orders) {
        auto time = [&](const char *routine) {
            // A run that was filtered out on the command line or ended in an error has no entry;
            // it counts as 0, which drops its row below.
            auto it = reporter.seconds.find(name(routine, n));
            return it == reporter.seconds.end() ? 0.0 : it->second;
        };
        const double ours = time("HHRED_ALL"), syev = time("dsyev"), syevd = time("dsyevd");
        // A row needs all three times, which also keeps the divisors above zero. With 0.3 s for
        // HHRED_ALL and 0.2 s for dsyev the ratio is 1.500, so values above 1 mean HHRED_ALL is
        // slower.
        if (ours > 0 && syev > 0 && syevd > 0)
            std::printf("%6d  %22.3f  %23.3f\n", n, ours / syev, ours / syevd);
    }
    benchmark::Shutdown();
    return 0;
}
