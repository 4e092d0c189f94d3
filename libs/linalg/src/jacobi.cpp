// Cyclic Jacobi method with a threshold for a symmetric matrix, leaving out one index.
#include "linalg.h"
#include "ordering.h"
#include "row_kernels.h"

#include <algorithm>
#include <cmath>

namespace linalg {
namespace {

// Relative to the size of the matrix, so that a scaled matrix is treated as the matrix itself:
// elements that differ from their mirror image by more than this are not symmetric, and
// diagonal elements closer than this are equal.
constexpr double symmetryTolerance = 1e-14;
constexpr double equalDiagonal = 1e-14;

enum JacobiStatus : uint8_t {
    JacobiOk = 0,
    JacobiBadOrder = 1,
    JacobiBadThreshold = 2,
    JacobiBadSweepLimit = 3,
    JacobiNotSymmetric = 4,
    JacobiTooManySweeps = 5,
};

// Each failed check overwrites the status of the earlier ones.
uint8_t checkArguments(int n, double **a, int maxSweeps, double eps) {
    uint8_t status = JacobiOk;
    if (n <= 0)
        status = JacobiBadOrder;
    if (eps <= 1e-14)
        status = JacobiBadThreshold;
    if (maxSweeps <= 0)
        status = JacobiBadSweepLimit;
    if (status == JacobiOk) {
        const double tolerance = symmetryTolerance * largestMagnitude(a, n);
        for (int i = 0; i < n; ++i) {
            for (int j = i + 1; j < n; ++j) {
                if (std::fabs(a[i][j] - a[j][i]) > tolerance)
                    return JacobiNotSymmetric;
            }
        }
    }
    return status;
}

// The rotation in the (p, q) plane that annihilates a(p,q), applied to a and to rows p and q of
// v; row and column `skip` take no part. `size` is the size of the matrix's diagonal.
void rotatePlane(int n, int skip, int p, int q, double **a, double **v, double size) {
    const double apq = a[p][q];
    const double app = a[p][p];
    const double aqq = a[q][q];
    double c;
    double s;
    if (std::fabs(app - aqq) <= equalDiagonal * size) {
        c = std::sqrt(0.5);
        s = apq >= 0 ? c : -c;
    } else {
        // t is the smaller root of t² + 2θt − 1 = 0, written as a quotient: the difference
        // √(θ²+1) − |θ| cancels to nothing once a(p,q) is small beside the diagonal gap.
        const double theta = (app - aqq) / (2 * apq);
        const double t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::hypot(theta, 1.0));
        c = 1 / std::sqrt(t * t + 1);
        s = t * c;
    }
    a[p][p] = c * c * app + 2 * c * s * apq + s * s * aqq;
    a[q][q] = s * s * app - 2 * c * s * apq + c * c * aqq;
    a[p][q] = a[q][p] = c * s * (aqq - app) + (c * c - s * s) * apq;
    double *rowP = a[p];
    double *rowQ = a[q];
    for (int r = 0; r < n; ++r) {
        if (r == p || r == q || r == skip)
            continue;
        const double apr = rowP[r];
        const double aqr = rowQ[r];
        rowP[r] = a[r][p] = c * apr + s * aqr;
        rowQ[r] = a[r][q] = -s * apr + c * aqr;
    }
    double *vP = v[p];
    double *vQ = v[q];
    for (int r = 0; r < n; ++r) {
        if (r == skip)
            continue;
        const double vpr = vP[r];
        const double vqr = vQ[r];
        vP[r] = c * vpr + s * vqr;
        vQ[r] = -s * vpr + c * vqr;
    }
}

// √Σ a(i,i)² over i ≠ skip, summed relative to the largest element so that no square overflows.
double diagonalSize(int n, int skip, double **a) {
    double largest = 0;
    for (int i = 0; i < n; ++i)
        if (i != skip)
            largest = std::max(largest, std::fabs(a[i][i]));
    if (largest == 0)
        return 0;
    double square = 0;
    for (int i = 0; i < n; ++i) {
        if (i != skip) {
            const double ratio = a[i][i] / largest;
            square += ratio * ratio;
        }
    }
    return largest * std::sqrt(square);
}

// One sweep over all pairs; true when at least one rotation was made. An element is rotated away
// when it exceeds eps times the size of the diagonal, √Σ a(i,i)², so that the threshold scales
// with the matrix.
bool sweep(int n, int skip, double **a, double eps, double **v) {
    const double size = diagonalSize(n, skip, a);
    const double threshold = eps * size;
    bool rotated = false;
    for (int p = 0; p < n - 1; ++p) {
        if (p == skip)
            continue;
        for (int q = p + 1; q < n; ++q) {
            if (q != skip && std::fabs(a[p][q]) > threshold) {
                rotatePlane(n, skip, p, q, a, v, size);
                rotated = true;
            }
        }
    }
    return rotated;
}

} // namespace
} // namespace linalg

extern "C" void _JACOBI(int16_t n, int16_t skip, double **a, int16_t maxsweeps, double eps,
                        double *d, double **v, int16_t *sweeps, uint8_t *fail) {
    using namespace linalg;
    *fail = checkArguments(n, a, maxsweeps, eps);
    if (*fail != JacobiOk)
        return;
    const int left = skip >= 1 && skip <= n ? skip - 1 : -1;
    for (int i = 0; i < n; ++i)
        v[i][i] = 1;
    int count = 0;
    bool rotated;
    do {
        ++count;
        rotated = sweep(n, left, a, eps, v);
    } while (rotated && count <= maxsweeps);
    *sweeps = static_cast<int16_t>(count);
    for (int i = 0; i < n; ++i) {
        if (i != left)
            d[i] = a[i][i];
    }
    if (count > maxsweeps) {
        *fail = JacobiTooManySweeps;
        return;
    }
    sortWithRows(d, v, n, left);
}
