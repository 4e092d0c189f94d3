// The linear operators of natural cubic splines on knots x_0 < ... < x_{n-1}, acting on the
// second derivatives at the n - 2 inner knots (index k stands for knot k + 1):
//   Q^T v  the second divided differences of knot values v (size n - 2),
//   Q u    its transpose (size n),
//   R      the tridiagonal matrix with Q^T g = R c for a spline of values g and second
//          derivatives c, and integral of f''^2 = c^T R c.
#pragma once

#include "band_matrix.h"

#include <vector>

namespace splines {

class SplineOperators {
public:
    explicit SplineOperators(const std::vector<double> &knots);

    std::size_t inner() const { return m_spacing.size() - 1; }
    std::vector<double> divideDifferences(const std::vector<double> &values) const;
    std::vector<double> spread(const std::vector<double> &inner) const;
    BandMatrix curvatureMatrix() const;
    /// Q^T diag(variance) Q
    BandMatrix differenceMatrix(const std::vector<double> &variance) const;
    /// R u
    std::vector<double> applyCurvature(const std::vector<double> &u) const;

private:
    /// Element of column k of Q in the row k + r (r = 0, 1, 2).
    double q(std::size_t k, std::size_t r) const;

    std::vector<double> m_spacing; // h_i = x_{i+1} - x_i
};

} // namespace splines
