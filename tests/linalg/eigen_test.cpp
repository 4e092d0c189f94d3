// Householder reduction and QL iteration (_TRED2, _TQL2, _HHRED_ALL) against reference LAPACK.
#include "linalg.h"
#include "matrices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace linalg_test;

namespace {

struct Case {
    int n;
    Spectrum spectrum;
};

std::string caseName(const testing::TestParamInfo<Case> &info) {
    return "n" + std::to_string(info.param.n) + "_" + spectrumName(info.param.spectrum);
}

std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (int n : {1, 2, 3, 10, 100, 300})
        for (Spectrum s : {Spectrum::Distinct, Spectrum::Repeated, Spectrum::Clustered})
            cases.push_back({n, s});
    return cases;
}

class FullDecomposition : public testing::TestWithParam<Case> {};

TEST_P(FullDecomposition, MatchesLapackWithOrthonormalEigenvectorRows) {
    const auto [n, spectrum] = GetParam();
    // The seed depends on the case alone, so a case gets the same matrix whether it runs by itself
    // or within the whole suite.
    std::mt19937_64 random(1000 + n * 7 + static_cast<int>(spectrum));
    const RowMatrix a = symmetricWithEigenvalues(makeEigenvalues(n, spectrum, random), random);
    const std::vector<double> expected = lapackEigenvalues(a);
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(n));
    // For a symmetric matrix the largest absolute eigenvalue is its 2-norm, so the tolerances
    // below are relative to the size of the matrix.
    const double norm = maxAbs(expected);

    // _HHRED_ALL replaces the matrix by the eigenvector rows, so it works on a copy and a stays
    // whole for the residuals.
    RowMatrix z = a;
    std::vector<double> d(n), e(n);
    uint8_t fail = 99;
    ASSERT_EQ(_HHRED_ALL(nullptr, n, d.data(), e.data(), z.table(), 1e-14, &fail), 1);
    ASSERT_EQ(fail, 0);
    // LAPACK gives its eigenvalues in ascending order, so comparing index by index also checks how
    // d is sorted.
    for (int k = 0; k < n; ++k)
        EXPECT_NEAR(d[k], expected[k], 1e-12 * norm) << "eigenvalue " << k;
    EXPECT_LT(orthogonalityError(z.table(), n, n), 1e-12);
    // Each row is tested with its own eigenvalue, which would show rows not moved along with d.
    // The vectors are not compared with LAPACK's, as their sign, and within a repeated eigenvalue
    // their whole basis, is free.
    for (int k = 0; k < n; ++k)
        EXPECT_LT(residual(a, z.table()[k], d[k]), 1e-11 * norm) << "eigenvector " << k;
}

INSTANTIATE_TEST_SUITE_P(Orders, FullDecomposition, testing::ValuesIn(allCases()), caseName);

// Z·A·Zᵀ must be the tridiagonal matrix given by d and e, with Z orthogonal.
void expectTridiagonalForm(const RowMatrix &a, const std::vector<double> &d,
                           const std::vector<double> &e, const RowMatrix &z) {
    const int n = a.rows();
    // e[i] couples rows i and i − 1, so e[0] has no element to stand for and must be zero.
    EXPECT_EQ(e[0], 0.0);
    EXPECT_LT(orthogonalityError(z.table(), n, n), 1e-12);
    double scale = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            scale = std::max(scale, std::fabs(a(i, j)));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // Each element takes n² products and the whole check n⁴, about 20,700 for order 12,
            // which suits only small orders.
            double t = 0;
            for (int k = 0; k < n; ++k)
                for (int m = 0; m < n; ++m)
                    t += z(i, k) * a(k, m) * z(j, m);
            // Both neighbours of the diagonal come from the same e entry, that of the larger
            // index: elements (2, 1) and (1, 2) are both e[2].
            const double want = i == j ? d[i] : i == j + 1 ? e[i] : j == i + 1 ? e[j] : 0.0;
            EXPECT_NEAR(t, want, 1e-12 * n * scale) << "element " << i << "," << j;
        }
    }
}

TEST(Tred2, TransformsToTheTridiagonalItReports) {
    std::mt19937_64 random(7);
    for (int n : {2, 3, 12}) {
        const RowMatrix a =
            symmetricWithEigenvalues(makeEigenvalues(n, Spectrum::Distinct, random), random);
        RowMatrix z = a;
        // The 42 in e makes sure that a zero in e[0] was written by _TRED2 and is not left from
        // the vector's own initial zeros.
        std::vector<double> d(n), e(n, 42.0);
        ASSERT_EQ(_TRED2(nullptr, n, d.data(), e.data(), z.table()), 1);
        expectTridiagonalForm(a, d, e, z);
    }
}

TEST(Tred2, ZeroOffDiagonalRowSkipsItsStepWithoutDivision) {
    const RowMatrix a =
        RowMatrix::fromRows({{4, 1, 2, 0}, {1, 3, 0, 0}, {2, 0, 5, 0}, {0, 0, 0, 7}});
    RowMatrix z = a;
    std::vector<double> d(4), e(4);
    ASSERT_EQ(_TRED2(nullptr, 4, d.data(), e.data(), z.table()), 1);
    // Row 3 is coupled to no other row, so its values must come through with no rounding at all,
    // and the exact comparisons hold its row and column of z to those of a unit matrix.
    EXPECT_EQ(e[3], 0.0);
    EXPECT_EQ(d[3], 7.0);
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(z(3, j), j == 3 ? 1.0 : 0.0);
        EXPECT_EQ(z(j, 3), j == 3 ? 1.0 : 0.0);
    }
    expectTridiagonalForm(a, d, e, z);
}

TEST(Tred2, OrderOneGivesTheElementAndAUnitTransformation) {
    RowMatrix z = RowMatrix::fromRows({{-2.5}});
    double d = 0, e = 9;
    ASSERT_EQ(_TRED2(nullptr, 1, &d, &e, z.table()), 1);
    EXPECT_EQ(d, -2.5);
    EXPECT_EQ(e, 0.0);
    EXPECT_EQ(z(0, 0), 1.0);
}

TEST(HhredAll, DiagonalInputIsSortedWithEqualValuesInTheirOrder) {
    // The two ones stand at indices 1 and 3 and must keep that order, so the sorted values 1, 1,
    // 2, 3 come from rows 1, 3, 2, 0.
    const std::vector<double> diagonal{3, 1, 2, 1};
    RowMatrix z(4, 4);
    for (int i = 0; i < 4; ++i)
        z(i, i) = diagonal[i];
    std::vector<double> d(4), e(4);
    uint8_t fail = 99;
    ASSERT_EQ(_HHRED_ALL(nullptr, 4, d.data(), e.data(), z.table(), 1e-14, &fail), 1);
    EXPECT_EQ(fail, 0);
    EXPECT_EQ(d, (std::vector<double>{1, 1, 2, 3}));
    // The eigenvector rows are unit vectors, reached by exchanging the caller's row pointers.
    const int source[4] = {1, 3, 2, 0};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(z.table()[k], z.block(source[k])) << "row " << k;
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(z(k, j), j == source[k] ? 1.0 : 0.0);
    }
}

TEST(HhredAll, OrderOneGivesTheElement) {
    RowMatrix z = RowMatrix::fromRows({{4.25}});
    double d = 0, e = 0;
    uint8_t fail = 99;
    ASSERT_EQ(_HHRED_ALL(nullptr, 1, &d, &e, z.table(), 1e-14, &fail), 1);
    EXPECT_EQ(fail, 0);
    EXPECT_EQ(d, 4.25);
    EXPECT_EQ(z(0, 0), 1.0);
}

TEST(HhredAll, OrderBelowOneTouchesNoArray) {
    for (int16_t n : {0, -4}) {
        uint8_t fail = 99;
        EXPECT_EQ(_HHRED_ALL(nullptr, n, nullptr, nullptr, nullptr, 1e-14, &fail), 1);
        EXPECT_EQ(fail, 0);
        EXPECT_EQ(_TRED2(nullptr, n, nullptr, nullptr, nullptr), 1);
    }
}

TEST(Tql2, OrderOneTouchesNothingAndReportsNoFailure) {
    RowMatrix z = RowMatrix::fromRows({{0.5}});
    double d = 3, e = 8;
    uint8_t fail = 99;
    EXPECT_EQ(_TQL2(nullptr, 1, &d, &e, z.table(), 1e-14, &fail), 1);
    EXPECT_EQ(fail, 0);
    EXPECT_EQ(d, 3.0);
    EXPECT_EQ(e, 8.0);
    EXPECT_EQ(z(0, 0), 0.5);
}

// A tridiagonal matrix (e[i] = element (i, i−1), 1-based) whose leading block of `converging`
// rows is split off by a zero and whose next diagonal element is NaN: the QL iteration for the
// eigenvalue after the block never converges.
struct BrokenTridiagonal {
    explicit BrokenTridiagonal(int n, int converging) : d(n), e(n), z(RowMatrix::identity(n)) {
        // With 10 rows and 6 converging, rows 0 to 5 form the block with diagonal 2.0 to 2.5, e[6]
        // is 0 and d[6] is NaN.
        for (int i = 0; i < n; ++i) {
            d[i] = 2.0 + 0.1 * i;
            e[i] = i == 0 || i == converging ? 0.0 : 1.0;
        }
        d[converging] = std::numeric_limits<double>::quiet_NaN();
    }
    std::vector<double> d, e;
    RowMatrix z;
};

TEST(Tql2, EigenvalueThatNeedsMoreThanFiftyStepsIsReportedInFail) {
    BrokenTridiagonal t(10, 6);
    // _TQL2 overwrites d and e, so the block is copied out for LAPACK first.
    std::vector<double> blockD(t.d.begin(), t.d.begin() + 6);
    RowMatrix block(6, 6);
    for (int i = 0; i < 6; ++i) {
        block(i, i) = blockD[i];
        if (i > 0)
            block(i, i - 1) = block(i - 1, i) = t.e[i];
    }
    uint8_t fail = 0;
    // The return value is 1 even here; only fail tells that the iteration gave up, with the
    // 1-based number 7 for the eigenvalue at index 6.
    EXPECT_EQ(_TQL2(nullptr, 10, t.d.data(), t.e.data(), t.z.table(), 1e-14, &fail), 1);
    EXPECT_EQ(fail, 7);
    // The six eigenvalues before it have converged (unsorted: the failure returns at once).
    std::vector<double> found(t.d.begin(), t.d.begin() + 6);
    std::sort(found.begin(), found.end());
    const std::vector<double> expected = lapackEigenvalues(block);
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(found[k], expected[k], 1e-13);
}

TEST(Tql2, FailureBeyondTheByteRangeStillReadsAsFailure) {
    struct Row {
        int converging;
        uint8_t fail;
    };
    // fail is one byte: eigenvalue 256 would wrap to 0 and read as success, and 257 to 1, so
    // numbers from 255 up are expected as 255.
    for (const Row row : {Row{253, 254}, Row{254, 255}, Row{255, 255}, Row{256, 255}}) {
        const int n = row.converging + 5;
        BrokenTridiagonal t(n, row.converging);
        uint8_t fail = 0;
        EXPECT_EQ(_TQL2(nullptr, n, t.d.data(), t.e.data(), t.z.table(), 1e-14, &fail), 1);
        EXPECT_EQ(fail, row.fail) << "eigenvalue " << row.converging + 1;
    }
}

TEST(Tql2, TridiagonalInputWithIdentityGivesItsEigenvectors) {
    // The second-difference matrix of order n has eigenvalues 2 − 2cos(kπ/(n+1)).
    const int n = 20;
    RowMatrix z = RowMatrix::identity(n);
    // e[0] is −1 too, though the matrix has no such element; the expected eigenvalues take no
    // account of it.
    std::vector<double> d(n, 2.0), e(n, -1.0);
    uint8_t fail = 99;
    ASSERT_EQ(_TQL2(nullptr, n, d.data(), e.data(), z.table(), 1e-14, &fail), 1);
    EXPECT_EQ(fail, 0);
    RowMatrix a(n, n);
    for (int i = 0; i < n; ++i) {
        a(i, i) = 2;
        if (i > 0)
            a(i, i - 1) = a(i - 1, i) = -1;
    }
    for (int k = 0; k < n; ++k) {
        // k counts from 0 and the formula from 1. The cosine falls as k grows, so the values
        // ascend like d, from about 0.0223 at k = 0.
        EXPECT_NEAR(d[k], 2 - 2 * std::cos((k + 1) * M_PI / (n + 1)), 1e-13);
        EXPECT_LT(residual(a, z.table()[k], d[k]), 1e-13);
    }
    EXPECT_LT(orthogonalityError(z.table(), n, n), 1e-13);
}

} // namespace
