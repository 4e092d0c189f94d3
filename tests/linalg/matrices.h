// Test support: matrices stored as the library stores them (a table of row pointers over
// separately allocated rows), random symmetric matrices with chosen spectra, and reference
// LAPACK as the oracle.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace linalg_test {

/// A matrix as a table of row pointers. The library may exchange the pointers; element (i, j)
/// is always read through the table.
class RowMatrix {
public:
    RowMatrix(int rows, int columns);
    static RowMatrix identity(int n);
    static RowMatrix fromRows(const std::vector<std::vector<double>> &rows);

    /// A copy of the elements in the current row order, in rows of its own.
    RowMatrix(const RowMatrix &other);
    RowMatrix(RowMatrix &&) = default;
    RowMatrix &operator=(const RowMatrix &) = delete;

    int rows() const { return static_cast<int>(m_table.size()); }
    int columns() const { return m_columns; }
    double **table() { return m_table.data(); }
    double *const *table() const { return m_table.data(); }
    double &operator()(int i, int j) { return m_table[i][j]; }
    double operator()(int i, int j) const { return m_table[i][j]; }
    /// The row blocks in their original order, whatever the table now says.
    const double *block(int i) const { return m_storage[i].data(); }

    /// Column-major copy for LAPACK.
    std::vector<double> columnMajor() const;

private:
    int m_columns;
    std::vector<std::vector<double>> m_storage;
    std::vector<double *> m_table;
};

enum class Spectrum { Distinct, Repeated, Clustered };
std::string spectrumName(Spectrum spectrum);

/// Eigenvalues of the given kind for a matrix of order n.
std::vector<double> makeEigenvalues(int n, Spectrum spectrum, std::mt19937_64 &random);

/// A random symmetric matrix Q·diag(lambda)·Qᵀ with a random orthogonal Q.
RowMatrix symmetricWithEigenvalues(const std::vector<double> &lambda, std::mt19937_64 &random);

/// A random matrix with elements in [-1, 1] plus `diagonal` on its diagonal.
RowMatrix randomMatrix(int n, double diagonal, std::mt19937_64 &random);

/// Eigenvalues (ascending) of a symmetric matrix by LAPACK dsyev; empty when it fails.
std::vector<double> lapackEigenvalues(const RowMatrix &a);

/// Largest absolute value of the entries.
double maxAbs(const std::vector<double> &values);

/// ‖Z·Zᵀ − I‖ (Frobenius) of the first `count` rows of z, each of length n.
double orthogonalityError(const double *const *z, int count, int n);

/// ‖A·vᵀ − λ·vᵀ‖₂ for one row v of length n.
double residual(const RowMatrix &a, const double *v, double lambda);

} // namespace linalg_test
