// Reference LAPACK for the principal-component tests: singular values and a symmetric
// eigen-decomposition, independent of linalg.
#pragma once

#include <vector>

namespace pca_reference {

/// 100·s_k² / Σ s² for the singular values s of the rows × cols column-major matrix `a`
/// (dgesvd), largest first; zeros for the components beyond the rank of the shape.
std::vector<double> SvdShares(std::vector<double> a, int rows, int cols);

/// The eigenvalues of the symmetric n × n column-major matrix `a`, ascending (dsyev); `a` is
/// replaced by the eigenvectors as its columns. Empty when LAPACK reports a failure.
std::vector<double> SymmetricEigen(std::vector<double> &a, int n);

/// Each share within 1e-9 percentage points of the reference.
void ExpectSameShares(const std::vector<double> &shares, const std::vector<double> &reference);

} // namespace pca_reference
