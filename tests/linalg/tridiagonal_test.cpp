// Sturm counts (_F02BEZ) and bisection with inverse iteration (_TRIDIAGONAL_N).
#include "linalg.h"
#include "matrices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace linalg_test;

namespace {

const double macheps = std::numeric_limits<double>::epsilon();

// A symmetric tridiagonal matrix in the library's form: c the diagonal, b[i] = element
// (i, i−1) with b[0] unused, beta the squares of b with beta[0] = 0.
struct Tridiagonal {
    Tridiagonal(std::vector<double> diagonal, std::vector<double> sub)
        : c(std::move(diagonal)), b(std::move(sub)), beta(b.size()) {
        for (std::size_t i = 1; i < b.size(); ++i)
            beta[i] = b[i] * b[i];
    }
    int n() const { return static_cast<int>(c.size()); }
    RowMatrix full() const {
        RowMatrix t(n(), n());
        for (int i = 0; i < n(); ++i) {
            t(i, i) = c[i];
            if (i > 0)
                t(i, i - 1) = t(i - 1, i) = b[i];
        }
        return t;
    }
    std::vector<double> c, b, beta;
};

struct Found {
    std::vector<double> root;
    RowMatrix vec;
    uint8_t fail;
};

Found solve(Tridiagonal &t, double lb, double ub, double eps1 = 0, double eps = macheps) {
    Found found{std::vector<double>(t.n(), -999.0), RowMatrix(t.n(), t.n()), 99};
    _TRIDIAGONAL_N(t.n(), t.c.data(), lb, ub, eps1, eps, t.b.data(), t.beta.data(),
                   found.root.data(), found.vec.table(), &found.fail);
    return found;
}

int16_t count(const Tridiagonal &t, int first, int last, double lambda) {
    return _F02BEZ(first, last, t.c.data(), t.beta.data(), lambda, macheps);
}

TEST(F02bez, CountsEigenvaluesBelowLambda) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> element(-2.0, 2.0);
    std::vector<double> c(40), b(40);
    for (int i = 0; i < 40; ++i) {
        c[i] = element(random);
        b[i] = i == 0 ? 0.0 : element(random);
    }
    const Tridiagonal t(c, b);
    const std::vector<double> lambda = lapackEigenvalues(t.full());
    for (double x : {-10.0, -1.3, -0.2, 0.0, 0.7, 1.9, 10.0}) {
        const auto below =
            std::count_if(lambda.begin(), lambda.end(), [x](double l) { return l < x; });
        EXPECT_EQ(count(t, 1, 40, x), below) << "lambda " << x;
    }
}

TEST(F02bez, EmptyAndFullBlocks) {
    const Tridiagonal t({1, 2, 3, 4, 5}, {0, 0.5, 0.5, 0.5, 0.5});
    struct Row {
        int16_t first, last;
        double lambda;
        int16_t count;
    };
    for (const Row row : {
             Row{3, 2, 100.0, 0},  // last before first
             Row{-1, 5, 100.0, 0}, // first is 65535 when compared unsigned
             Row{1, 5, 100.0, 5},  // above every eigenvalue: the block size
             Row{2, 4, 100.0, 3},
             Row{1, 5, -100.0, 0}, // below every eigenvalue
             Row{4, 4, 4.5, 1},    // one row: its own diagonal element decides
             Row{4, 4, 3.5, 0},
         }) {
        EXPECT_EQ(_F02BEZ(row.first, row.last, t.c.data(), t.beta.data(), row.lambda, macheps),
                  row.count)
            << row.first << ".." << row.last << " below " << row.lambda;
    }
}

TEST(F02bez, ZeroLeadingMinorIsReplacedByARoundingSizedOne) {
    // [[1, 1], [1, 1]] has eigenvalues 0 and 2; at lambda = 1 the first minor is exactly 0.
    const Tridiagonal t({1, 1}, {0, 1});
    EXPECT_EQ(count(t, 1, 2, 1.0), 1);
}

struct Case {
    int n;
    Spectrum spectrum;
};

class TridiagonalOrders : public testing::TestWithParam<Case> {};

// The tridiagonal form of a random symmetric matrix, from _TRED2.
Tridiagonal reducedForm(int n, Spectrum spectrum) {
    std::mt19937_64 random(500 + n * 3 + static_cast<int>(spectrum));
    RowMatrix z = symmetricWithEigenvalues(makeEigenvalues(n, spectrum, random), random);
    std::vector<double> d(n), e(n);
    EXPECT_EQ(_TRED2(nullptr, n, d.data(), e.data(), z.table()), 1);
    return Tridiagonal(d, e);
}

TEST_P(TridiagonalOrders, FindsAllEigenvaluesAndVectorsOfTheInterval) {
    const auto [n, spectrum] = GetParam();
    Tridiagonal t = reducedForm(n, spectrum);
    const RowMatrix full = t.full();
    const std::vector<double> expected = lapackEigenvalues(full);
    const double norm = maxAbs(expected);

    Found found = solve(t, expected.front() - 1, expected.back() + 1);
    ASSERT_EQ(found.fail, 0);
    for (int k = 0; k < n; ++k)
        EXPECT_NEAR(found.root[k], expected[k], 1e-12 * norm) << "eigenvalue " << k;
    // The iterates are stored as they were accepted; compare their directions. Inverse
    // iteration leaves residuals of about (block size)·macheps·norm, and roots further apart
    // than the grouping distance are not orthogonalised, hence 1e-10 here.
    for (int k = 0; k < n; ++k) {
        double *row = found.vec.table()[k];
        double length = 0;
        for (int j = 0; j < n; ++j)
            length += row[j] * row[j];
        length = std::sqrt(length);
        ASSERT_GT(length, 0.0);
        for (int j = 0; j < n; ++j)
            row[j] /= length;
        EXPECT_LT(residual(full, row, found.root[k]), 1e-10 * norm) << "eigenvector " << k;
    }
    EXPECT_LT(orthogonalityError(found.vec.table(), n, n), 1e-10);
}

std::vector<Case> tridiagonalCases() {
    std::vector<Case> cases;
    for (int n : {1, 2, 3, 10, 100, 300})
        for (Spectrum s : {Spectrum::Distinct, Spectrum::Repeated, Spectrum::Clustered})
            cases.push_back({n, s});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Orders, TridiagonalOrders, testing::ValuesIn(tridiagonalCases()),
                         [](const testing::TestParamInfo<Case> &info) {
                             return "n" + std::to_string(info.param.n) + "_" +
                                    spectrumName(info.param.spectrum);
                         });

TEST(TridiagonalN, LowerEndIsIncludedAndUpperEndExcluded) {
    // [[1, 1], [1, 1]] has the eigenvalues 0 and 2 exactly.
    struct Row {
        double lb, ub;
        std::vector<double> roots;
    };
    for (const Row &row : {Row{0, 2, {0}}, Row{2, 3, {2}}, Row{-1, 0, {}}, Row{0, 2.5, {0, 2}}}) {
        Tridiagonal t({1, 1}, {0, 1});
        Found found = solve(t, row.lb, row.ub);
        EXPECT_EQ(found.fail, 0);
        for (std::size_t k = 0; k < row.roots.size(); ++k)
            EXPECT_NEAR(found.root[k], row.roots[k], 1e-14) << "[" << row.lb << ", " << row.ub;
        if (row.roots.size() < 2) {
            EXPECT_EQ(found.root[row.roots.size()], -999.0) << "nothing more is written";
        }
    }
}

TEST(TridiagonalN, OneRowBlocksGiveTheirElementAndAUnitVector) {
    Tridiagonal t({2, 5, 3}, {0, 0, 0});
    Found found = solve(t, 2, 5);
    EXPECT_EQ(found.fail, 0);
    EXPECT_EQ(found.root[0], 2.0);
    EXPECT_EQ(found.root[1], 3.0);
    EXPECT_EQ(found.root[2], -999.0);
    EXPECT_EQ(std::vector<double>(found.vec.table()[0], found.vec.table()[0] + 3),
              (std::vector<double>{1, 0, 0}));
    EXPECT_EQ(std::vector<double>(found.vec.table()[1], found.vec.table()[1] + 3),
              (std::vector<double>{0, 0, 1}));
}

TEST(TridiagonalN, RootsOfAllBlocksAreSortedByExchangingRowPointers) {
    // Rows 1–2 have the eigenvalues 4 and 6, rows 3–4 the eigenvalues 0 and 2.
    Tridiagonal t({5, 5, 1, 1}, {0, 1, 0, 1});
    Found found = solve(t, -1, 7);
    ASSERT_EQ(found.fail, 0);
    const double expected[4] = {0, 2, 4, 6};
    const int source[4] = {2, 3, 0, 1};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(found.root[k], expected[k], 1e-14);
        EXPECT_EQ(found.vec.table()[k], found.vec.block(source[k]));
        const double *row = found.vec.table()[k];
        const int first = k < 2 ? 2 : 0; // the rows of the block the root came from
        for (int j = 0; j < 4; ++j) {
            if (j == first || j == first + 1)
                EXPECT_NE(row[j], 0.0);
            else
                EXPECT_EQ(row[j], 0.0);
        }
    }
}

TEST(TridiagonalN, StoresTheAcceptedIterateWithoutRescaling) {
    Tridiagonal t({2, 2}, {0, 1}); // eigenvalues 1 and 3, eigenvectors (1, −1) and (1, 1)
    Found found = solve(t, 0, 4);
    ASSERT_EQ(found.fail, 0);
    for (int k = 0; k < 2; ++k) {
        const double *row = found.vec.table()[k];
        EXPECT_GE(std::fabs(row[0]) + std::fabs(row[1]), 1.0);
        EXPECT_GT(std::fabs(std::hypot(row[0], row[1]) - 1), 0.01) << "not scaled to unit length";
        EXPECT_NEAR(row[1] / row[0], k == 0 ? -1.0 : 1.0, 1e-12);
    }
}

TEST(TridiagonalN, TheIterateGrowsFromTheStartComponentsTheCallersExpect) {
    // Inverse iteration starts from components eps4/√(block size), eps4 = eps3·1e8·(block size)
    // with eps3 = macheps·norm, and a root found to eps1 = 1e-9 is accepted after one back
    // substitution with the upper factor of T − x·I. For [[2, 1], [1, 0]] that factor has the
    // rows (c₁ − x, b) and (0, det/(c₁ − x)), or after the interchange (b, c₂ − x) and
    // (0, −det/b), with det = (λ₁ − x)(λ₂ − x) from the closed-form eigenvalues 1 ± √2.
    const long double c1 = 2, c2 = 0, b = 1;
    const long double lambda[2] = {1 - std::sqrt(2.0L), 1 + std::sqrt(2.0L)};
    const double norm = 3; // |c₁| + |c₂| + |b|
    const long double start = macheps * norm * 1e8 * 2 / std::sqrt(2.0L);
    Tridiagonal t({2, 0}, {0, 1});
    Found found = solve(t, -1, 3, 1e-9);
    ASSERT_EQ(found.fail, 0);
    for (int k = 0; k < 2; ++k) {
        const long double x = found.root[k];
        ASSERT_GT(std::fabs(x - lambda[k]), 1e-11L) << "a root this close needs no iteration";
        const long double det = (lambda[0] - x) * (lambda[1] - x);
        long double z1 = 0, z2 = 0;
        if (std::fabs(b) >= std::fabs(c1 - x)) {
            z2 = start / (-det / b);
            z1 = (start - (c2 - x) * z2) / b;
        } else {
            z2 = start / (det / (c1 - x));
            z1 = (start - b * z2) / (c1 - x);
        }
        const double *row = found.vec.table()[k];
        EXPECT_NEAR(row[0] / static_cast<double>(z1), 1.0, 1e-5) << "root " << k;
        EXPECT_NEAR(row[1] / static_cast<double>(z2), 1.0, 1e-5) << "root " << k;
    }
}

TEST(TridiagonalN, WideIntervalStillGivesAcceptedVectors) {
    // The roots are then found only to eps1 = (|lb| + |ub|)·macheps, far coarser than the
    // rounding level of the matrix; inverse iteration must still accept their vectors.
    for (double width : {7.0, 1e3, 1e6}) {
        Tridiagonal t({1, 1}, {0, 1}); // eigenvalues 0 and 2
        Found found = solve(t, -width, width);
        ASSERT_EQ(found.fail, 0) << "width " << width;
        const double eps1 = 2 * width * macheps;
        EXPECT_NEAR(found.root[0], 0.0, eps1);
        EXPECT_NEAR(found.root[1], 2.0, eps1 + 4 * macheps);
        for (int k = 0; k < 2; ++k) {
            const double *row = found.vec.table()[k];
            EXPECT_NEAR(row[1] / row[0], k == 0 ? -1.0 : 1.0, 1e-6) << "width " << width;
        }
    }
}

TEST(TridiagonalN, NegligibleSubDiagonalSplitsTheMatrix) {
    Tridiagonal t({1, 2, 3}, {0, 1e-20, 1});
    const std::vector<double> b = t.b;
    Found found = solve(t, -10, 10, 0, 1e-14);
    ASSERT_EQ(found.fail, 0);
    EXPECT_EQ(t.beta[1], 0.0);
    EXPECT_EQ(t.beta[2], 1.0);
    EXPECT_EQ(t.b, b);
    // Row 1 is a block of its own: its root is exactly its diagonal element.
    EXPECT_EQ(std::count(found.root.begin(), found.root.end(), 1.0), 1);
}

TEST(TridiagonalN, IterateThatNeverGrowsFailsWithStatusOne) {
    // The Sturm counts see beta = 1, but the sub-diagonal itself is NaN: no iterate is ever
    // accepted, and the fifth unsuccessful iteration ends the call.
    Tridiagonal t({2, 2}, {0, std::numeric_limits<double>::quiet_NaN()});
    t.beta[1] = 1;
    Found found = solve(t, 0, 4);
    EXPECT_EQ(found.fail, 1);
    EXPECT_NEAR(found.root[0], 1.0, 1e-14) << "the root is stored before its vector fails";
    EXPECT_EQ(found.root[1], -999.0);
}

TEST(TridiagonalN, OrdersAboveThreeHundredAreServed) {
    // The second-difference matrix has the eigenvalues 2 − 2cos(kπ/(n+1)).
    const int n = 400;
    Tridiagonal t(std::vector<double>(n, 2.0), std::vector<double>(n, -1.0));
    t.b[0] = 0;
    t.beta[0] = 0;
    Found found = solve(t, 0, 4);
    ASSERT_EQ(found.fail, 0);
    for (int k = 0; k < n; ++k)
        EXPECT_NEAR(found.root[k], 2 - 2 * std::cos((k + 1) * M_PI / (n + 1)), 1e-13);
}

TEST(TridiagonalN, OrderOne) {
    Tridiagonal t({3}, {0});
    Found found = solve(t, 0, 5);
    EXPECT_EQ(found.fail, 0);
    EXPECT_EQ(found.root[0], 3.0);
    EXPECT_EQ(found.vec(0, 0), 1.0);
}

} // namespace
