/*
 * Computes the reference results with two LAPACK drivers. Each driver is called twice: with lwork
 * = -1 it only reports the best workspace size in query, then it does the work with a buffer of
 * that size.
 */
#include "lapack_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

// Fortran routines; the trailing arguments are the lengths of the character arguments.
extern "C" {
void dgesvd_(const char *jobu, const char *jobvt, const int *m, const int *n, double *a,
             const int *lda, double *s, double *u, const int *ldu, double *vt, const int *ldvt,
             double *work, const int *lwork, int *info, size_t jobuLength, size_t jobvtLength);
void dsyev_(const char *jobz, const char *uplo, const int *n, double *a, const int *lda, double *w,
            double *work, const int *lwork, int *info, size_t jobzLength, size_t uploLength);
}

namespace pca_reference {

// The matrix is taken by value because dgesvd overwrites it even when no vectors are asked for.
std::vector<double> SvdShares(std::vector<double> a, int rows, int cols) {
    std::vector<double> s(static_cast<size_t>(std::min(rows, cols)));
    // With N for both jobs u and vt are not used, but their leading dimensions must still be at
    // least 1.
    int lwork = -1, info = 0, one = 1;
    double query = 0, unused = 0;
    dgesvd_("N", "N", &rows, &cols, a.data(), &rows, s.data(), &unused, &one, &unused, &one, &query,
            &lwork, &info, 1, 1);
    lwork = static_cast<int>(query);
    std::vector<double> work(static_cast<size_t>(lwork));
    dgesvd_("N", "N", &rows, &cols, a.data(), &rows, s.data(), &unused, &one, &unused, &one,
            work.data(), &lwork, &info, 1, 1);
    if (info != 0)
        return {};
    double total = 0;
    for (double v : s)
        total += v * v;
    std::vector<double> shares;
    // Squared singular values are the eigenvalues of the Gram matrix, so s = 3, 1 gives shares 90
    // and 10.
    for (double v : s)
        shares.push_back(100 * v * v / total);
    shares.resize(static_cast<size_t>(cols), 0.0);
    return shares;
}

std::vector<double> SymmetricEigen(std::vector<double> &a, int n) {
    std::vector<double> values(static_cast<size_t>(n));
    int lwork = -1, info = 0;
    double query = 0;
    // U makes dsyev read only the upper triangle of a.
    dsyev_("V", "U", &n, a.data(), &n, values.data(), &query, &lwork, &info, 1, 1);
    lwork = static_cast<int>(query);
    std::vector<double> work(static_cast<size_t>(lwork));
    dsyev_("V", "U", &n, a.data(), &n, values.data(), work.data(), &lwork, &info, 1, 1);
    if (info != 0)
        return {};
    return values;
}

void ExpectSameShares(const std::vector<double> &shares, const std::vector<double> &reference) {
    // Stops here on unequal sizes, before the loop could read past the end of shares.
    ASSERT_EQ(shares.size(), reference.size());
    for (size_t k = 0; k < reference.size(); ++k)
        EXPECT_NEAR(shares[k], reference[k], 1e-9) << "component " << k + 1;
}

} // namespace pca_reference
