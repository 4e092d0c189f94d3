// Sturm-sequence counts of a symmetric tridiagonal block.
#pragma once

namespace linalg {

/// Number of eigenvalues below lambda of the block of rows first..last (0-based, inclusive) of
/// the tridiagonal matrix with diagonal c and squared sub-diagonal beta; 0 when last < first.
int sturmCount(int first, int last, const double *c, const double *beta, double lambda,
               double macheps);

} // namespace linalg
