// The eigen-decomposition of a symmetric matrix of the statistics, made after scaling the matrix
// to a unit diagonal, and the inverse and the determinant that follow from it.
#pragma once

#include "processing/deconvolution_matrix.h"

#include <optional>
#include <vector>

namespace orven {

/// The eigen-decomposition of a symmetric matrix A through Â = S⁻¹·A·S⁻¹, S = diag(√A_kk) (1
/// where A_kk is not positive). The eigen-solver's errors are the machine precision times the
/// size of the matrix it is given, so the small eigenvalues of a matrix whose diagonal spans many
/// decades would be lost in them; Â has the condition of the correlations alone.
class ScaledEigen {
public:
    /// Decomposes `a` with the bound eigen-solver; converged() is false when it is not bound or
    /// did not converge.
    explicit ScaledEigen(const SquareMatrix &a);

    bool converged() const { return m_converged; }
    int order() const { return static_cast<int>(m_scales.size()); }
    /// All eigenvalues of Â are positive: A is positive definite.
    bool positiveDefinite() const;
    /// Element (k, l) of A⁻¹ = S⁻¹·(Σ_m v_m·v_mᵀ / λ_m)·S⁻¹ (0-based).
    double inverse(int k, int l) const;
    /// det A = det Â · Π A_kk; sign 0 when an eigenvalue is 0; nothing when not converged.
    std::optional<LogDeterminant> logDeterminant() const;

private:
    std::vector<double> m_scales;
    std::vector<double> m_values;
    SquareMatrix m_vectors; // row m is the eigenvector of m_values[m]
    bool m_converged = false;
};

} // namespace orven
