/*
 * Scales a symmetric matrix to a unit diagonal, has the bound solver decompose it once in the
 * constructor, and answers later questions from the stored scales, eigenvalues and eigenvectors.
 * The inverse and the determinant put the scales back, so callers see values of the unscaled
 * matrix.
 */
#include "fitting/symmetric.h"

#include "shell/libraries.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace orven {
namespace {

// The relative precision the eigen-solver is given.
constexpr double EigenTolerance = 1e-14;

// A diagonal element that is not positive keeps scale 1, which avoids the root of a negative
// number and a division by 0.
std::vector<double> unitDiagonalScales(const SquareMatrix &a) {
    std::vector<double> scales(static_cast<size_t>(a.order()), 1.0);
    for (int k = 0; k < a.order(); ++k)
        if (a[k][k] > 0)
            scales[static_cast<size_t>(k)] = std::sqrt(a[k][k]);
    return scales;
}

// With diagonal elements 4 and 9 the scales are 2 and 3, so an off-diagonal 3 becomes 3/(2·3) =
// 0.5.
SquareMatrix scaledCopy(const SquareMatrix &a, const std::vector<double> &scales) {
    SquareMatrix scaled(a.order());
    for (int k = 0; k < a.order(); ++k)
        for (int l = 0; l < a.order(); ++l)
            scaled[k][l] =
                a[k][l] / (scales[static_cast<size_t>(k)] * scales[static_cast<size_t>(l)]);
    return scaled;
}

} // namespace

// m_scales must stay declared before m_vectors, whose initialiser uses it. m_vectors first holds
// the scaled matrix and is overwritten by the solver with the eigenvectors.
ScaledEigen::ScaledEigen(const SquareMatrix &a)
    : m_scales(unitDiagonalScales(a)), m_values(static_cast<size_t>(a.order())),
      m_vectors(scaledCopy(a, m_scales)) {
    if (!Lib()._HHRED_ALL || a.order() == 0)
        return;
    std::vector<double> work(static_cast<size_t>(a.order()));
    uint8_t fail = 0;
    m_converged = Lib()._HHRED_ALL(nullptr, static_cast<int16_t>(a.order()), m_values.data(),
                                   work.data(), m_vectors.rows(), EigenTolerance, &fail) &&
                  fail == 0;
}

bool ScaledEigen::positiveDefinite() const {
    if (!m_converged)
        return false;
    // Written as a negation so that a NaN eigenvalue is refused as well.
    for (double lambda : m_values)
        if (!(lambda > 0))
            return false;
    return true;
}

// Requires converged() and no eigenvalue of 0, as each term is divided by its λ.
double ScaledEigen::inverse(int k, int l) const {
    double sum = 0;
    for (int m = 0; m < order(); ++m)
        sum += m_vectors[m][k] * m_vectors[m][l] / m_values[static_cast<size_t>(m)];
    return sum / (m_scales[static_cast<size_t>(k)] * m_scales[static_cast<size_t>(l)]);
}

std::optional<LogDeterminant> ScaledEigen::logDeterminant() const {
    if (!m_converged)
        return std::nullopt;
    LogDeterminant det;
    for (int m = 0; m < order(); ++m) {
        const double lambda = m_values[static_cast<size_t>(m)];
        if (lambda == 0)
            return LogDeterminant{-std::numeric_limits<long double>::infinity(), 0};
        if (lambda < 0)
            det.sign = -det.sign;
        // Each scale enters det A squared: a scale of 1000 adds 6. Summing logarithms keeps a
        // product of many decades from overflowing.
        det.log10Abs += std::log10(std::fabs(static_cast<long double>(lambda))) +
                        2 * std::log10(static_cast<long double>(m_scales[static_cast<size_t>(m)]));
    }
    return det;
}

} // namespace orven
