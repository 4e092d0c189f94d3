// An independent, plainly written Reinsch smoothing spline for comparison with the module: Newton's
// method on F(p)^(-1/2) from p = 0 until F matches the bound to a relative 1e-11 (near the rounding
// of F), each step a fresh factorization of the band system. Slow and tight.
#pragma once

#include <cmath>
#include <vector>

namespace splinetest {

struct TightSpline {
    std::vector<double> values; ///< at the knots
    bool converged = false;
};

/// The smoothing spline of (x, y), x strictly ascending, with weights w whose weighted sum of
/// squared deviations is `bound` (below that of the least-squares line).
inline TightSpline tightSmoothingSpline(const std::vector<double> &x, const std::vector<double> &y,
                                        const std::vector<double> &w, double bound) {
    std::size_t n = x.size(), m = n - 2;
    std::vector<double> h(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i)
        h[i] = x[i + 1] - x[i];
    // Q^T y, column k of Q (rows k, k + 1, k + 2), and R and M = Q^T diag(1/w) Q as rows of five:
    // element (k, j) at 5 k + j - k + 2.
    auto q = [&](std::size_t k, int r) {
        return r == 0 ? 1 / h[k] : r == 1 ? -1 / h[k] - 1 / h[k + 1] : 1 / h[k + 1];
    };
    std::vector<double> b(m);
    using Band = std::vector<double>;
    auto at = [](Band &A, std::size_t k, std::size_t j) -> double & {
        return A[5 * k + j + 2 - k];
    };
    Band M(5 * m, 0.0), R = M;
    for (std::size_t k = 0; k < m; ++k) {
        for (int r = 0; r < 3; ++r)
            b[k] += q(k, r) * y[k + r];
        for (std::size_t j = k >= 2 ? k - 2 : 0; j <= k + 2 && j < m; ++j)
            for (int r = 0; r < 3; ++r) {
                std::size_t row = k + r;
                if (row >= j && row <= j + 2)
                    at(M, k, j) += q(k, r) * q(j, static_cast<int>(row - j)) / w[row];
            }
        at(R, k, k) = (h[k] + h[k + 1]) / 3;
        if (k + 1 < m)
            at(R, k, k + 1) = h[k + 1] / 6;
        if (k >= 1)
            at(R, k, k - 1) = h[k] / 6;
    }
    auto times = [&](Band &A, const std::vector<double> &v) {
        std::vector<double> out(m, 0.0);
        for (std::size_t k = 0; k < m; ++k)
            for (std::size_t j = k >= 2 ? k - 2 : 0; j <= k + 2 && j < m; ++j)
                out[k] += at(A, k, j) * v[j];
        return out;
    };
    // Gaussian elimination of the band without pivoting (A is positive definite).
    auto solve = [&](Band A, std::vector<double> v) {
        for (std::size_t k = 0; k < m; ++k)
            for (std::size_t i = k + 1; i <= k + 2 && i < m; ++i) {
                double f = at(A, i, k) / at(A, k, k);
                for (std::size_t j = k; j <= k + 2 && j < m; ++j)
                    at(A, i, j) -= f * at(A, k, j);
                v[i] -= f * v[k];
            }
        for (std::size_t k = m; k-- > 0;) {
            for (std::size_t j = k + 1; j <= k + 2 && j < m; ++j)
                v[k] -= at(A, k, j) * v[j];
            v[k] /= at(A, k, k);
        }
        return v;
    };
    double p = 0;
    std::vector<double> u, residual(n);
    TightSpline spline;
    for (int step = 0; step < 200; ++step) {
        Band A = M;
        for (std::size_t i = 0; i < A.size(); ++i)
            A[i] += p * R[i];
        u = solve(A, b);
        residual.assign(n, 0.0);
        for (std::size_t k = 0; k < m; ++k)
            for (int r = 0; r < 3; ++r)
                residual[k + r] += q(k, r) * u[k];
        double F = 0;
        for (std::size_t i = 0; i < n; ++i)
            F += residual[i] * residual[i] / w[i];
        spline.converged = std::fabs(F / bound - 1) < 1e-11;
        if (spline.converged)
            break;
        std::vector<double> ru = times(R, u), v = solve(A, ru);
        double slope = 0; // -F'(p) / 2
        for (std::size_t k = 0; k < m; ++k)
            slope += u[k] * ru[k] - p * ru[k] * v[k];
        p += F * (std::sqrt(F / bound) - 1) / slope;
    }
    for (std::size_t i = 0; i < n; ++i)
        spline.values.push_back(y[i] - residual[i] / w[i]);
    return spline;
}

} // namespace splinetest
