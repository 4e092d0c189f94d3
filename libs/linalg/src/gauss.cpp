// Gauss–Jordan solution of A·X = B and the determinant by Gaussian elimination, for general
// square matrices; rows are exchanged by exchanging their pointers.
#include "linalg.h"
#include "row_kernels.h"
#include "step_gate.h"

#include <cmath>

namespace linalg {
namespace {

// A pivot or an element below it counts as zero when it is this small beside the largest
// element of the matrix, so that a scaled matrix has the scaled determinant.
constexpr double determinantThreshold = 1e-14;

enum InverseStatus : uint8_t {
    InverseOk = 0,
    InverseBadOrder = 1,
    InverseSingular = 2,
    InverseStopped = 3,
};

// A pivot below tol is replaced from the rows below. A zero pivot always is, so that a tol of
// 0 or less cannot lead to a division by zero.
bool usablePivot(double value, double tol) {
    return !(std::fabs(value) < tol) && value != 0;
}
bool betterPivot(double value, double tol) {
    return std::fabs(value) > tol && value != 0;
}

// Index of the first row below s whose element in column s satisfies `good`, or -1.
template <typename Good> int findPivotRow(double **a, int n, int s, Good good) {
    for (int i = s + 1; i < n; ++i) {
        if (good(a[i][s]))
            return i;
    }
    return -1;
}

uint8_t gaussJordan(Window window, int n, double **a, double **b, double tol) {
    for (int s = 0; s < n; ++s) {
        if (!continueStep(window, s, n))
            return InverseStopped;
        if (!usablePivot(a[s][s], tol)) {
            const int i = findPivotRow(a, n, s, [tol](double v) { return betterPivot(v, tol); });
            if (i < 0)
                return InverseSingular;
            swapRows(a, s, i);
            swapRows(b, s, i);
        }
        const double g = a[s][s];
        for (int k = 0; k < n; ++k)
            a[s][k] /= g;
        for (int k = 0; k < n; ++k)
            b[s][k] /= g;
        for (int j = 0; j < n; ++j) {
            if (j == s || !(std::fabs(a[j][s]) > tol))
                continue;
            const double t = -a[j][s] / a[s][s];
            addScaled(t, a[s], a[j], n);
            addScaled(t, b[s], b[j], n);
        }
    }
    return InverseOk;
}

long double determinant(int n, double **a) {
    if (n < 1)
        return 0; // no matrix, no element to read
    const double negligible = determinantThreshold * largestMagnitude(a, n);
    long double det = 1;
    for (int k = 0; k < n - 1; ++k) {
        if (std::fabs(a[k][k]) < negligible) {
            const int i =
                findPivotRow(a, n, k, [negligible](double v) { return std::fabs(v) > negligible; });
            if (i < 0)
                return 0;
            swapRows(a, k, i);
            det = -det;
        }
        for (int j = k + 1; j < n; ++j) {
            if (std::fabs(a[j][k]) > negligible)
                addScaled(-a[j][k] / a[k][k], a[k], a[j], n);
        }
        det *= a[k][k];
    }
    return det * a[n - 1][n - 1];
}

} // namespace
} // namespace linalg

extern "C" {

void _INVERSE(Window w, int16_t n, double **a, double **b, double tol, uint8_t *status) {
    if (n < 2) {
        *status = linalg::InverseBadOrder;
        return;
    }
    *status = linalg::gaussJordan(w, n, a, b, tol);
}

long double _DETERMINANT(int16_t n, double **a) {
    return linalg::determinant(n, a);
}

} // extern "C"
