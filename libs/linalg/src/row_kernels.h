// Loops over contiguous rows, written so that the compiler vectorises them.
#pragma once

// Marks the functions that hold the O(n³) loops: on x86-64 they are built twice, for the
// baseline processor and for AVX2 with FMA, and the loader picks the one the processor runs.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#define LINALG_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define LINALG_VECTOR_CLONES
#endif

#include <algorithm>
#include <cmath>

namespace linalg {

/// Sum of x[k]·y[k] over k < count.
[[gnu::always_inline]] inline double dot(const double *x, const double *y, int count) {
    double sum = 0;
#pragma omp simd reduction(+ : sum)
    for (int k = 0; k < count; ++k)
        sum += x[k] * y[k];
    return sum;
}

/// y[k] += a·x[k] for k < count.
[[gnu::always_inline]] inline void addScaled(double a, const double *__restrict x,
                                             double *__restrict y, int count) {
    for (int k = 0; k < count; ++k)
        y[k] += a * x[k];
}

/// The plane rotation (x, y) := (c·x − s·y, s·x + c·y), element by element over count columns.
[[gnu::always_inline]] inline void rotate(double *__restrict x, double *__restrict y, double c,
                                          double s, int count) {
    for (int k = 0; k < count; ++k) {
        const double xk = x[k];
        const double yk = y[k];
        x[k] = c * xk - s * yk;
        y[k] = s * xk + c * yk;
    }
}

/// The largest magnitude of the elements of an n×n table of rows: the matrix's own size, beside
/// which its tolerances are measured.
inline double largestMagnitude(double *const *rows, int n) {
    double largest = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            largest = std::max(largest, std::fabs(rows[i][j]));
    return largest;
}

/// Exchanges two row pointers of a caller's table; the rows themselves stay where they are.
inline void swapRows(double **rows, int i, int k) {
    double *row = rows[i];
    rows[i] = rows[k];
    rows[k] = row;
}

} // namespace linalg
