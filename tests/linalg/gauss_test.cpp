// _INVERSE and _DETERMINANT against the LU factorisation of reference LAPACK.
#include "linalg.h"
#include "matrices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

extern "C" {
void dgetrf_(const int *m, const int *n, double *a, const int *lda, int *ipiv, int *info);
void dgetrs_(const char *trans, const int *n, const int *nrhs, const double *a, const int *lda,
             const int *ipiv, double *b, const int *ldb, int *info);
}

using namespace linalg_test;

namespace {

struct Lu {
    // The factorisation overwrites its input, so factors starts as a copy of a, laid out by
    // columns as LAPACK expects. n must stay declared before pivots, as members are initialised in
    // order of declaration and pivots takes its size from n.
    explicit Lu(const RowMatrix &a) : n(a.rows()), factors(a.columnMajor()), pivots(n) {
        dgetrf_(&n, &n, factors.data(), &n, pivots.data(), &info);
    }
    long double determinant() const {
        long double det = 1;
        // The determinant is the product of U's diagonal, found at steps of n + 1: 0, 4, 8 for
        // order 3. LAPACK counts pivot rows from 1, so pivots[i] equal to i + 1 means no exchange,
        // and each real exchange turns the sign.
        for (int i = 0; i < n; ++i)
            det *= pivots[i] != i + 1 ? -factors[i * (n + 1)] : factors[i * (n + 1)];
        return det;
    }
    // A⁻¹·B, row-major.
    std::vector<double> solve(const RowMatrix &b) const {
        // dgetrs_ replaces the right sides by the solution, column by column, so element (i, j) of
        // the result is x[j * n + i].
        std::vector<double> x = b.columnMajor();
        int status = 0;
        dgetrs_("N", &n, &n, factors.data(), &n, pivots.data(), x.data(), &n, &status);
        return x;
    }
    int n;
    std::vector<double> factors;
    std::vector<int> pivots;
    int info = 0;
};

class GaussOrders : public testing::TestWithParam<int> {};

TEST_P(GaussOrders, DeterminantAgreesWithLapack) {
    const int n = GetParam();
    std::mt19937_64 random(300 + n);
    const RowMatrix a = randomMatrix(n, 1.5, random);
    const Lu lu(a);
    ASSERT_EQ(lu.info, 0);
    RowMatrix work = a;
    const long double det = _DETERMINANT(n, work.table());
    const long double expected = lu.determinant();
    // The ratio makes the tolerance relative, 1e-9 for order 100, and a wrong sign would show as
    // −1.
    EXPECT_NEAR(static_cast<double>(det / expected), 1.0, 1e-11 * n);
}

TEST_P(GaussOrders, InverseTimesRightSideAgreesWithLapack) {
    const int n = GetParam();
    if (n < 2)
        GTEST_SKIP() << "_INVERSE needs an order of at least 2";
    std::mt19937_64 random(400 + n);
    const RowMatrix a = randomMatrix(n, 1.5, random);
    const RowMatrix b = randomMatrix(n, 0.0, random);
    const std::vector<double> expected = Lu(a).solve(b);
    // Both arguments are worked on in place: x goes in as B and comes out as A⁻¹·B.
    RowMatrix work = a, x = b;
    uint8_t status = 99;
    _INVERSE(nullptr, n, work.table(), x.table(), 1e-12, &status);
    ASSERT_EQ(status, 0);
    double largest = 0;
    // Single elements may lie close to zero, so errors are measured beside the largest element of
    // the solution.
    for (double v : expected)
        largest = std::max(largest, std::fabs(v));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            EXPECT_NEAR(x(i, j), expected[static_cast<std::size_t>(j) * n + i], 1e-11 * largest);
            EXPECT_NEAR(work(i, j), i == j ? 1.0 : 0.0, 1e-12) << "a is reduced to the identity";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, GaussOrders, testing::Values(1, 2, 3, 10, 100));

TEST(Determinant, ZeroFirstPivotExchangesRowsAndNegates) {
    RowMatrix a = RowMatrix::fromRows({{0, 1}, {1, 0}});
    EXPECT_EQ(_DETERMINANT(2, a.table()), -1.0L);
    EXPECT_EQ(a.table()[0], a.block(1)) << "rows are exchanged by pointer";
}

TEST(Determinant, SpecialMatrices) {
    struct Row {
        std::vector<std::vector<double>> rows;
        long double det;
    };
    // The fourth matrix traced: subtracting 2 and 4 times the first row leaves (1, 1) and (3, 5),
    // then 5 − 3·1 = 2, and 2·1·2 = 4. In the third the product is 1·3; eliminating 1e-15 would
    // give 3 − 2e-15, which is not equal to 3.
    for (const Row &row : {
             Row{{{5.5}}, 5.5L},                           // order one
             Row{{{1, 0, 2}, {3, 0, 4}, {5, 0, 6}}, 0.0L}, // zero column
             Row{{{1, 2}, {1e-15, 3}}, 3.0L},              // not eliminated, no influence
             Row{{{2, 1, 1}, {4, 3, 3}, {8, 7, 9}}, 4.0L},
             Row{{{0x1p600, 0}, {0, 0x1p600}}, 0x1p1200L}, // beyond the range of a double
         }) {
        RowMatrix a = RowMatrix::fromRows(row.rows);
        EXPECT_EQ(_DETERMINANT(static_cast<int16_t>(a.rows()), a.table()), row.det);
    }
}

TEST(Determinant, ScalingTheMatrixScalesTheDeterminant) {
    // Pivots are small or negligible only beside the matrix's own elements: diag(1e-15, 2e-15,
    // 3e-15) is far from singular, and det(s·A) = sⁿ·det(A), exactly so for a power of two.
    RowMatrix small = RowMatrix::fromRows({{1e-15, 0, 0}, {0, 2e-15, 0}, {0, 0, 3e-15}});
    EXPECT_NEAR(static_cast<double>(_DETERMINANT(3, small.table()) / 6e-45L), 1.0, 1e-15);
    std::mt19937_64 random(77);
    const RowMatrix a = randomMatrix(10, 1.5, random);
    RowMatrix plain = a;
    const long double reference = _DETERMINANT(10, plain.table());
    ASSERT_NE(reference, 0.0L);
    // A power of two changes only exponents, so equality can be exact. The factor 2⁻¹⁰⁰⁰ scales
    // the determinant by 2⁻¹⁰⁰⁰⁰, which a double cannot hold but an extended long double can.
    for (const double scale : {0x1p-60, 0x1p-1000, 0x1p60}) {
        RowMatrix scaled = a;
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j)
                scaled(i, j) *= scale;
        EXPECT_EQ(_DETERMINANT(10, scaled.table()),
                  reference * std::pow(static_cast<long double>(scale), 10))
            << "scale " << scale;
    }
}

TEST(Determinant, OrderBelowOneReadsNothing) {
    // The result is 0 and not 1, the value of an empty product.
    EXPECT_EQ(_DETERMINANT(0, nullptr), 0.0L);
    EXPECT_EQ(_DETERMINANT(-1, nullptr), 0.0L);
}

TEST(Determinant, LeavesTheUpperTriangularForm) {
    RowMatrix a = RowMatrix::fromRows({{2, 1, 1}, {4, 3, 3}, {8, 7, 9}});
    _DETERMINANT(3, a.table());
    EXPECT_EQ(a(1, 0), 0.0);
    EXPECT_EQ(a(2, 0), 0.0);
    EXPECT_EQ(a(2, 1), 0.0);
}

TEST(Inverse, OrderOneIsRefusedAndTouchesNothing) {
    RowMatrix a = RowMatrix::fromRows({{4}}), b = RowMatrix::fromRows({{1}});
    uint8_t status = 99;
    _INVERSE(nullptr, 1, a.table(), b.table(), 1e-12, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(a(0, 0), 4.0);
    EXPECT_EQ(b(0, 0), 1.0);
}

TEST(Inverse, SingularMatrixGivesStatusTwo) {
    // The second row is twice the first, so after the first step the second pivot is 4 − 2·2 = 0,
    // and the only row below holds 0 there too.
    for (double tol : {1e-12, 0.0, -1.0}) {
        // With tol 0 or below, a zero pivot must not be divided by either.
        RowMatrix a = RowMatrix::fromRows({{1, 2, 0}, {2, 4, 0}, {0, 0, 1}});
        RowMatrix b = RowMatrix::identity(3);
        uint8_t status = 99;
        _INVERSE(nullptr, 3, a.table(), b.table(), tol, &status);
        EXPECT_EQ(status, 2) << "tol " << tol;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_TRUE(std::isfinite(b(i, j))) << "tol " << tol;
    }
}

TEST(Inverse, SmallPivotIsReplacedByTheFirstLargeOneBelow) {
    // The first pivot 1e-14 is below tol, so row 1 with its 2 takes its place, and b must follow
    // the same exchange.
    RowMatrix a = RowMatrix::fromRows({{1e-14, 1}, {2, 1}});
    RowMatrix b = RowMatrix::identity(2);
    uint8_t status = 99;
    _INVERSE(nullptr, 2, a.table(), b.table(), 1e-12, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(a.table()[0], a.block(1));
    EXPECT_EQ(b.table()[0], b.block(1));
    // Read through its table, b holds the inverse of the original A.
    const double inverse[2][2] = {{-0.5 / (1 - 0.5e-14), 0.5 / (1 - 0.5e-14)}, {1, 0}};
    // The determinant is −2(1 − 0.5e-14). The second row of the inverse differs from {1, 0} by
    // about 0.5e-14, far inside the tolerance.
    EXPECT_NEAR(b(0, 0), inverse[0][0], 1e-12);
    EXPECT_NEAR(b(0, 1), inverse[0][1], 1e-12);
    EXPECT_NEAR(b(1, 0), inverse[1][0], 1e-12);
    EXPECT_NEAR(b(1, 1), inverse[1][1], 1e-12);
}

} // namespace
