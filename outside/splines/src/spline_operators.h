// The linear operators of natural cubic splines on knots x_0 < ... < x_{n-1}, acting on the
// second derivatives at the n - 2 inner knots (index k stands for knot k + 1):
//   Q^T v  the second divided differences of knot values v (size n - 2),
//   Q u    its transpose (size n),
//   R      the tridiagonal matrix with Q^T g = R c for a spline of values g and second
//          derivatives c, and integral of f''^2 = c^T R c.
// Every result goes to storage the caller keeps, which is reused.
#pragma once

#include "band_matrix.h"

#include <vector>

namespace splines {

class SplineOperators {
public:
    /// Takes the knots (at least three, strictly ascending).
    void reset(const std::vector<double> &knots);

    std::size_t inner() const { return m_spacing.size() - 1; }
    /// out := Q^T values
    void divideDifferences(const std::vector<double> &values, std::vector<double> &out) const;
    /// out := Q u; out has the size of the knots.
    void spread(const std::vector<double> &u, std::vector<double> &out) const;
    /// out := R
    void curvatureMatrix(BandMatrix &out) const;
    /// out := Q^T diag(variance) Q
    void differenceMatrix(const std::vector<double> &variance, BandMatrix &out) const;

private:
    std::vector<double> m_spacing; // h_i = x_{i+1} - x_i
    std::vector<double> m_inverse; // 1 / h_i
};

} // namespace splines
