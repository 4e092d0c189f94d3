// QL iteration with implicit shifts on a symmetric tridiagonal matrix, with the eigenvectors
// kept as rows: every plane rotation of the iteration updates two contiguous rows of z.
#include "eigen.h"
#include "ordering.h"
#include "row_kernels.h"
#include "step_gate.h"

#include <cmath>

namespace linalg {
namespace {

constexpr int maxQlSteps = 50;

// The failure index is a byte; a later eigenvalue is reported as 255 so that no failure can
// read as success.
std::uint8_t failIndex(int l) {
    return static_cast<std::uint8_t>(l < 255 ? l : 255);
}

// One QL step with the shift from the leading 2×2 block, over rows l..m; f accumulates the
// shifts.
LINALG_VECTOR_CLONES void qlStep(int n, int l, int m, double *d, double *e, double **z, double &f) {
    double g = d[l];
    double p = (d[l + 1] - g) / (2 * e[l]);
    double r = std::sqrt(p * p + 1);
    d[l] = e[l] / (p < 0 ? p - r : p + r);
    double h = g - d[l];
    for (int i = l + 1; i < n; ++i)
        d[i] -= h;
    f += h;

    p = d[m];
    double c = 1;
    double s = 0;
    for (int i = m - 1; i >= l; --i) {
        g = c * e[i];
        h = c * p;
        if (std::fabs(p) >= std::fabs(e[i])) {
            c = e[i] / p;
            r = std::sqrt(c * c + 1);
            e[i + 1] = s * p * r;
            s = c / r;
            c = 1 / r;
        } else {
            c = p / e[i];
            r = std::sqrt(c * c + 1);
            e[i + 1] = s * e[i] * r;
            s = 1 / r;
            c /= r;
        }
        p = c * d[i] - s * g;
        d[i + 1] = h + s * (c * g + s * d[i]);
        rotate(z[i], z[i + 1], c, s, n);
    }
    e[l] = s * p;
    d[l] = c * p;
}

} // namespace

bool diagonaliseTridiagonal(Window window, int n, double *d, double *e, double **z, double eps,
                            std::uint8_t *fail) {
    *fail = 0;
    if (n <= 1)
        return true; // one eigenvalue is its own element; below that there is nothing to write
    const int total = decompositionSteps(n);
    for (int i = 1; i < n; ++i)
        e[i - 1] = e[i];
    e[n - 1] = 0;

    double f = 0;
    double b = 0;
    for (int l = 0; l < n; ++l) {
        if (!continueStep(window, 2 * n + 3 * (l + 1), total))
            return false;
        const double h = eps * (std::fabs(d[l]) + std::fabs(e[l]));
        if (h > b)
            b = h;
        // Negligible means |e| ≤ b, which NaN never is: an iteration that has broken down runs
        // into the step limit instead of passing for converged.
        int m = l;
        while (m < n - 1 && !(std::fabs(e[m]) <= b))
            ++m;
        for (int steps = 0; m != l && !(std::fabs(e[l]) <= b); ++steps) {
            if (steps == maxQlSteps) {
                *fail = failIndex(l + 1);
                return true;
            }
            qlStep(n, l, m, d, e, z, f);
        }
        d[l] += f;
    }
    sortWithRows(d, z, n);
    return true;
}

} // namespace linalg
