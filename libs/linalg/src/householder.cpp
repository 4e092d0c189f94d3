// Householder tridiagonalisation with row scaling, carried out on the transposed matrix: the
// active part of the matrix is its upper triangle, stored by rows, and the accumulated
// transformation ends up with its columns in the rows of z.
#include "eigen.h"
#include "row_kernels.h"
#include "step_gate.h"

#include <cmath>

namespace linalg {
namespace {

// One reduction step: annihilates column i above the sub-diagonal of the leading (i+1)×(i+1)
// block. The Householder vector u is formed in d[0..i) (free until the diagonal moves there)
// and kept in row i left of the diagonal for the accumulation; d[i] keeps h = |u|²/2, 0 when
// the step is skipped. e[0..i) is work space for p and q.
LINALG_VECTOR_CLONES void reductionStep(int i, double *d, double *e, double **z) {
    const int l = i; // order of the block that remains to be reduced
    double *u = d;
    for (int k = 0; k < l; ++k)
        u[k] = z[k][i];
    double scale = 0;
    if (l > 1) {
        for (int k = 0; k < l; ++k)
            scale += std::fabs(u[k]);
    }
    if (l == 1 || scale == 0) {
        // Nothing to annihilate: no division, and the accumulation leaves this step out.
        e[i] = u[l - 1];
        d[i] = 0;
        return;
    }
    double h = 0;
    for (int k = 0; k < l; ++k) {
        u[k] /= scale;
        h += u[k] * u[k];
    }
    double f = u[l - 1];
    const double g = f >= 0 ? -std::sqrt(h) : std::sqrt(h);
    e[i] = scale * g;
    h -= f * g;
    u[l - 1] = f - g;

    // p = A·u / h, reading each row of the upper triangle once: its part from the diagonal on
    // gives the row's own element, and the same elements, read as the column below, feed the
    // later elements.
    for (int k = 0; k < l; ++k)
        e[k] = 0;
    for (int j = 0; j < l; ++j) {
        const double *row = z[j];
        const double uj = u[j];
        double sum = row[j] * uj;
#pragma omp simd reduction(+ : sum)
        for (int k = j + 1; k < l; ++k) {
            sum += row[k] * u[k];
            e[k] += row[k] * uj;
        }
        e[j] += sum;
    }
    f = 0;
    for (int j = 0; j < l; ++j) {
        e[j] /= h;
        f += e[j] * u[j];
    }
    const double hh = f / (h + h);
    for (int j = 0; j < l; ++j)
        e[j] -= hh * u[j];

    // A := A − u·qᵀ − q·uᵀ on the upper triangle.
    for (int j = 0; j < l; ++j) {
        double *row = z[j];
        const double uj = u[j];
        const double qj = e[j];
#pragma omp simd
        for (int k = j; k < l; ++k)
            row[k] -= uj * e[k] + qj * u[k];
    }

    double *stored = z[i];
    for (int k = 0; k < l; ++k)
        stored[k] = u[k];
    d[i] = h;
}

// One accumulation step: applies transformation i to the rows 0..i−1 built so far, moves the
// diagonal element to d[i] and makes row and column i a unit vector.
LINALG_VECTOR_CLONES void accumulationStep(int i, double *d, double **z) {
    double *u = z[i];
    if (d[i] != 0) {
        const double h = d[i];
        for (int j = 0; j < i; ++j) {
            double *row = z[j];
            addScaled(-dot(row, u, i) / h, u, row, i);
        }
    }
    d[i] = z[i][i];
    z[i][i] = 1;
    for (int j = 0; j < i; ++j) {
        u[j] = 0;
        z[j][i] = 0;
    }
}

} // namespace

bool reduceToTridiagonal(Window window, int n, double *d, double *e, double **z) {
    if (n < 1)
        return true; // nothing to reduce, and no element to write
    const int total = decompositionSteps(n);
    if (!continueStep(window, 0, total))
        return false;
    for (int i = n - 1; i >= 1; --i) {
        if (!continueStep(window, n - i + 1, total))
            return false;
        reductionStep(i, d, e, z);
    }
    d[0] = 0;
    e[0] = 0;
    for (int i = 0; i < n; ++i) {
        if (!continueStep(window, n + i + 1, total))
            return false;
        accumulationStep(i, d, z);
    }
    return true;
}

} // namespace linalg
