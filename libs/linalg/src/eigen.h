// The symmetric eigen-solvers behind the exports, on 0-based arrays and row tables.
#pragma once

#include "platform/window.h"

#include <cstdint>

namespace linalg {

/// Householder reduction of the symmetric matrix in z to tridiagonal form (diagonal in d,
/// sub-diagonal in e[1..n), e[0] = 0); z receives the transformation, one column of it per row.
/// False when the user stopped it through `window`.
bool reduceToTridiagonal(Window window, int n, double *d, double *e, double **z);

/// QL iteration with implicit shifts on the tridiagonal (d, e), rotating the rows of z; leaves
/// the eigenvalues ascending in d and the eigenvectors as rows of z. `fail` is 0, or the 1-based
/// index of the eigenvalue that did not converge. False when the user stopped it.
bool diagonaliseTridiagonal(Window window, int n, double *d, double *e, double **z, double eps,
                            std::uint8_t *fail);

/// Total of the progress steps of a full decomposition of order n.
inline int decompositionSteps(int n) {
    return 5 * n;
}

} // namespace linalg
