/*
 * Builds test matrices with chosen eigenvalues, takes reference eigenvalues from LAPACK and
 * measures the error of computed eigenvectors. RowMatrix keeps each row in its own vector and
 * reaches it through a table of row pointers, which the routines under test may reorder; copying
 * and columnMajor read through that table. The random builders draw from the caller's generator,
 * so their results depend on the order of the calls. A typical test makes eigenvalues, turns them
 * into a symmetric matrix, solves it and checks the result with maxAbs, orthogonalityError and
 * residual.
 */
#include "matrices.h"

#include <algorithm>
#include <array>
#include <cmath>

extern "C" {
void dsyev_(const char *jobz, const char *uplo, const int *n, double *a, const int *lda, double *w,
            double *work, const int *lwork, int *info);
}

namespace linalg_test {

RowMatrix::RowMatrix(int rows, int columns)
    : m_columns(columns), m_storage(rows, std::vector<double>(columns, 0.0)), m_table(rows) {
    // The pointers stay valid only while no row vector is resized or replaced.
    for (int i = 0; i < rows; ++i)
        m_table[i] = m_storage[i].data();
}

// A memberwise copy would leave the new table pointing into other's rows, so storage is built
// afresh. Rows are taken in the order of other's table, and the copy's own table starts
// unexchanged.
RowMatrix::RowMatrix(const RowMatrix &other) : RowMatrix(other.rows(), other.columns()) {
    for (int i = 0; i < rows(); ++i)
        std::copy(other.m_table[i], other.m_table[i] + m_columns, m_table[i]);
}

RowMatrix RowMatrix::identity(int n) {
    RowMatrix m(n, n);
    for (int i = 0; i < n; ++i)
        m(i, i) = 1;
    return m;
}

RowMatrix RowMatrix::fromRows(const std::vector<std::vector<double>> &rows) {
    // The first row sets the width, so no later row may be longer; no rows at all give a 0 × 0
    // matrix.
    RowMatrix m(static_cast<int>(rows.size()), rows.empty() ? 0 : static_cast<int>(rows[0].size()));
    for (int i = 0; i < m.rows(); ++i)
        std::copy(rows[i].begin(), rows[i].end(), m.m_table[i]);
    return m;
}

std::vector<double> RowMatrix::columnMajor() const {
    std::vector<double> out(static_cast<std::size_t>(rows()) * m_columns);
    for (int i = 0; i < rows(); ++i)
        for (int j = 0; j < m_columns; ++j)
            out[static_cast<std::size_t>(j) * rows() + i] = m_table[i][j];
    return out;
}

std::string spectrumName(Spectrum spectrum) {
    switch (spectrum) {
    case Spectrum::Distinct:
        return "distinct";
    case Spectrum::Repeated:
        return "repeated";
    case Spectrum::Clustered:
        return "clustered";
    }
    return "unknown";
}

std::vector<double> makeEigenvalues(int n, Spectrum spectrum, std::mt19937_64 &random) {
    std::uniform_real_distribution<double> spread(-5.0, 5.0);
    std::vector<double> lambda(n);
    // Only Distinct draws a number for each k: Repeated draws none and Clustered one for each odd
    // k, which sets where the generator stands afterwards.
    for (int k = 0; k < n; ++k) {
        switch (spectrum) {
        case Spectrum::Distinct:
            lambda[k] = spread(random);
            break;
        case Spectrum::Repeated:
            // Three values, each taken many times.
            lambda[k] = std::array<double, 3>{-2.0, 0.5, 3.0}[k % 3];
            break;
        case Spectrum::Clustered:
            // Every other eigenvalue lies in a cluster of width about 1e-9 around 1.
            lambda[k] = k % 2 == 0 ? 1.0 + 1e-11 * k : spread(random);
            break;
        }
    }
    return lambda;
}

RowMatrix symmetricWithEigenvalues(const std::vector<double> &lambda, std::mt19937_64 &random) {
    const int n = static_cast<int>(lambda.size());
    std::normal_distribution<double> normal;
    // Q by modified Gram–Schmidt, twice, on a random Gaussian matrix; rows of q are its columns.
    RowMatrix q(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            q(i, j) = normal(random);
    // Rounding in the first pass leaves small components along earlier rows; the second pass
    // removes them.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < n; ++i) {
            for (int k = 0; k < i; ++k) {
                double along = 0;
                for (int j = 0; j < n; ++j)
                    along += q(i, j) * q(k, j);
                for (int j = 0; j < n; ++j)
                    q(i, j) -= along * q(k, j);
            }
            double norm = 0;
            for (int j = 0; j < n; ++j)
                norm += q(i, j) * q(i, j);
            norm = std::sqrt(norm);
            for (int j = 0; j < n; ++j)
                q(i, j) /= norm;
        }
    }
    RowMatrix a(n, n);
    for (int i = 0; i < n; ++i) {
        // Only the upper half is computed and then mirrored, so a is exactly symmetric; two
        // separate sums could differ in rounding.
        for (int j = i; j < n; ++j) {
            double sum = 0;
            for (int k = 0; k < n; ++k)
                sum += q(k, i) * lambda[k] * q(k, j);
            a(i, j) = a(j, i) = sum;
        }
    }
    return a;
}

RowMatrix randomMatrix(int n, double diagonal, std::mt19937_64 &random) {
    std::uniform_real_distribution<double> element(-1.0, 1.0);
    RowMatrix a(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            a(i, j) = element(random) + (i == j ? diagonal : 0.0);
    return a;
}

std::vector<double> lapackEigenvalues(const RowMatrix &a) {
    const int n = a.rows();
    std::vector<double> columns = a.columnMajor();
    std::vector<double> w(n);
    int info = 0;
    // With lwork −1 dsyev_ computes nothing but the best workspace length, which it puts in size;
    // the second call does the work.
    int lwork = -1;
    double size = 0;
    dsyev_("N", "U", &n, columns.data(), &n, w.data(), &size, &lwork, &info);
    lwork = static_cast<int>(size);
    std::vector<double> work(lwork);
    dsyev_("N", "U", &n, columns.data(), &n, w.data(), work.data(), &lwork, &info);
    if (info != 0)
        return {};
    return w;
}

double maxAbs(const std::vector<double> &values) {
    double largest = 0;
    for (double v : values)
        largest = std::max(largest, std::fabs(v));
    return largest;
}

// Frobenius norm of Z·Zᵀ − I: for 300 rows 90,000 squares are summed, so a bound of 1e-12 leaves
// each element about 3.3e-15 in the root mean square.
double orthogonalityError(const double *const *z, int count, int n) {
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        for (int k = 0; k < count; ++k) {
            double product = 0;
            for (int j = 0; j < n; ++j)
                product += z[i][j] * z[k][j];
            const double error = product - (i == k ? 1.0 : 0.0);
            sum += error * error;
        }
    }
    return std::sqrt(sum);
}

// Euclidean length of A·v − λ·v. A zero vector also gives 0, so a small result means something
// only for a v of about unit length.
double residual(const RowMatrix &a, const double *v, double lambda) {
    const int n = a.rows();
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        double r = -lambda * v[i];
        for (int j = 0; j < n; ++j)
            r += a(i, j) * v[j];
        sum += r * r;
    }
    return std::sqrt(sum);
}

} // namespace linalg_test
