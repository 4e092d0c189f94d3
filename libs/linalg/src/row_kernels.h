// Loops over contiguous rows, written so that the compiler vectorises them.
#pragma once

namespace linalg {

/// Sum of x[k]·y[k] over k < count.
inline double dot(const double *x, const double *y, int count) {
    double sum = 0;
#pragma omp simd reduction(+ : sum)
    for (int k = 0; k < count; ++k)
        sum += x[k] * y[k];
    return sum;
}

/// y[k] += a·x[k] for k < count.
inline void addScaled(double a, const double *__restrict x, double *__restrict y, int count) {
    for (int k = 0; k < count; ++k)
        y[k] += a * x[k];
}

/// The plane rotation (x, y) := (c·x − s·y, s·x + c·y), element by element over count columns.
inline void rotate(double *__restrict x, double *__restrict y, double c, double s, int count) {
    for (int k = 0; k < count; ++k) {
        const double xk = x[k];
        const double yk = y[k];
        x[k] = c * xk - s * yk;
        y[k] = s * xk + c * yk;
    }
}

/// Exchanges two row pointers of a caller's table; the rows themselves stay where they are.
inline void swapRows(double **rows, int i, int k) {
    double *row = rows[i];
    rows[i] = rows[k];
    rows[k] = row;
}

} // namespace linalg
