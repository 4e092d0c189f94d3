// The cyclic Jacobi method (_JACOBI) against reference LAPACK, and its statuses.
#include "linalg.h"
#include "matrices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace linalg_test;

namespace {

struct JacobiRun {
    std::vector<double> d;
    RowMatrix v;
    int16_t sweeps;
    uint8_t fail;
};

// eps just above the smallest threshold factor allowed.
JacobiRun jacobi(RowMatrix &a, int skip = 0, int16_t maxSweeps = 50, double eps = 1.01e-14) {
    const int n = a.rows();
    // The start values −999, −1 and 99 let a test tell an output left unwritten from one that was
    // set.
    JacobiRun run{std::vector<double>(n, -999.0), RowMatrix(n, n), -1, 99};
    _JACOBI(n, skip, a.table(), maxSweeps, eps, run.d.data(), run.v.table(), &run.sweeps,
            &run.fail);
    return run;
}

struct Case {
    int n;
    Spectrum spectrum;
};

class JacobiOrders : public testing::TestWithParam<Case> {};

TEST_P(JacobiOrders, MatchesLapackWithOrthonormalEigenvectorRows) {
    const auto [n, spectrum] = GetParam();
    std::mt19937_64 random(2000 + n * 5 + static_cast<int>(spectrum));
    const RowMatrix a = symmetricWithEigenvalues(makeEigenvalues(n, spectrum, random), random);
    const std::vector<double> expected = lapackEigenvalues(a);
    const double norm = maxAbs(expected);

    RowMatrix work = a;
    JacobiRun run = jacobi(work);
    ASSERT_EQ(run.fail, 0);
    // The sweep that finds nothing left to rotate is counted too, so even order one reports at
    // least 1.
    EXPECT_GE(run.sweeps, 1);
    for (int k = 0; k < n; ++k)
        EXPECT_NEAR(run.d[k], expected[k], 1e-12 * norm) << "eigenvalue " << k;
    EXPECT_LT(orthogonalityError(run.v.table(), n, n), 1e-12);
    for (int k = 0; k < n; ++k)
        EXPECT_LT(residual(a, run.v.table()[k], run.d[k]), 1e-11 * norm) << "eigenvector " << k;
}

std::vector<Case> jacobiCases() {
    std::vector<Case> cases;
    for (int n : {1, 2, 3, 10, 100})
        for (Spectrum s : {Spectrum::Distinct, Spectrum::Repeated, Spectrum::Clustered})
            cases.push_back({n, s});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Orders, JacobiOrders, testing::ValuesIn(jacobiCases()),
                         [](const testing::TestParamInfo<Case> &info) {
                             return "n" + std::to_string(info.param.n) + "_" +
                                    spectrumName(info.param.spectrum);
                         });

TEST(Jacobi, ArgumentChecksOverwriteEachOther) {
    struct Row {
        int16_t n;
        double eps;
        int16_t maxSweeps;
        uint8_t status;
    };
    // Each failed check overwrites the status before it: in the last row n sets 1, eps 2 and
    // maxSweeps 3, so 3 remains. An eps of exactly 1e-14 is already refused.
    for (const Row row : {
             Row{0, 1e-12, 10, 1},
             Row{-3, 1e-12, 10, 1},
             Row{2, 1e-14, 10, 2},
             Row{2, 1e-12, 0, 3},
             Row{0, 1e-15, 10, 2}, // the later check wins
             Row{0, 0.0, -1, 3},
         }) {
        // The arrays have order 2 whatever n the row passes; their start values must survive, as a
        // refused call reports through fail alone.
        RowMatrix a = RowMatrix::identity(2), v(2, 2);
        double d[2] = {-7, -7};
        int16_t sweeps = -5;
        uint8_t fail = 99;
        _JACOBI(row.n, 0, a.table(), row.maxSweeps, row.eps, d, v.table(), &sweeps, &fail);
        EXPECT_EQ(fail, row.status) << "n " << row.n << " eps " << row.eps;
        EXPECT_EQ(sweeps, -5);
        EXPECT_EQ(d[0], -7.0);
        EXPECT_EQ(v(0, 0), 0.0);
    }
}

// The skip index is 1-based, so 2 means row 1 here, and the unequal pair 4 and 4.5 lies in that
// row and its column; status 4 comes all the same.
TEST(Jacobi, NonSymmetricMatrixLeavesEverythingUntouched) {
    // The skip index is not excluded from the symmetry test.
    RowMatrix a = RowMatrix::fromRows({{1, 2, 3}, {2, 1, 4}, {3, 4.5, 1}});
    const RowMatrix original = a;
    RowMatrix v(3, 3);
    double d[3] = {-7, -7, -7};
    int16_t sweeps = -5;
    uint8_t fail = 99;
    _JACOBI(3, 2, a.table(), 10, 1e-12, d, v.table(), &sweeps, &fail);
    EXPECT_EQ(fail, 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(d[i], -7.0);
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(a(i, j), original(i, j));
            EXPECT_EQ(v(i, j), 0.0);
        }
    }
    EXPECT_EQ(sweeps, -5);
}

TEST(Jacobi, SymmetryIsJudgedBesideTheSizeOfTheMatrix) {
    // A difference from the mirror element counts only beside the matrix's largest element.
    struct Row {
        double scale, asymmetry;
        uint8_t status;
    };
    // The largest element is 4 · scale. A difference of 1e-13 at scale 1 or 1e-33 at 1e-20 is
    // 2.5e-14 of it and refused; 1e-15 at 1, 1e-3 at 1e12 and 1e-35 at 1e-20 are about 2.5e-16 of
    // it and accepted.
    for (const Row row : {Row{1, 1e-15, 0}, Row{1, 1e-13, 4}, Row{1e12, 1e-3, 0},
                          Row{1e-20, 1e-33, 4}, Row{1e-20, 1e-35, 0}}) {
        RowMatrix a = RowMatrix::fromRows({{2, 3, 0}, {3, 1, 1}, {0, 1, 4}});
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                a(i, j) *= row.scale;
        a(1, 0) += row.asymmetry;
        const JacobiRun run = jacobi(a, 0, 50, 1e-12);
        EXPECT_EQ(run.fail, row.status) << row.scale << " " << row.asymmetry;
    }
}

TEST(Jacobi, TooFewSweepsGiveStatusFiveAndTheUnsortedDiagonal) {
    std::mt19937_64 random(5);
    RowMatrix a = symmetricWithEigenvalues(makeEigenvalues(8, Spectrum::Distinct, random), random);
    JacobiRun run = jacobi(a, 0, 1);
    EXPECT_EQ(run.fail, 5);
    // The count has gone one past the limit of 1 when the routine gives up.
    EXPECT_EQ(run.sweeps, 2);
    // d is still filled on this status, in the order of the partly reduced matrix and without the
    // sort by value.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(run.d[i], a(i, i));
}

TEST(Jacobi, ConvergedSweepLimitCountsTheSweepThatFindsNothing) {
    // A diagonal matrix needs no rotation: one sweep finds nothing to do.
    RowMatrix a = RowMatrix::fromRows({{3, 0}, {0, 1}});
    JacobiRun run = jacobi(a, 0, 1);
    EXPECT_EQ(run.fail, 0);
    EXPECT_EQ(run.sweeps, 1);
    EXPECT_EQ(run.d, (std::vector<double>{1, 3}));
    // Sorting 3, 1 into 1, 3 exchanges the row pointers of v, so its first row is the block that
    // was second.
    EXPECT_EQ(run.v.table()[0], run.v.block(1));
}

TEST(Jacobi, SkippedIndexTakesNoPart) {
    std::mt19937_64 random(9);
    const RowMatrix inner =
        symmetricWithEigenvalues(makeEigenvalues(4, Spectrum::Distinct, random), random);
    // Insert row and column 3 (1-based) with arbitrary symmetric values.
    RowMatrix a(5, 5);
    // map gives the index in inner for each index of a, with −1 for the inserted one; a's index 3
    // maps to 2.
    const int map[5] = {0, 1, -1, 2, 3};
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            a(i, j) = map[i] < 0 || map[j] < 0 ? 0.3 * (i + j + 1) : inner(map[i], map[j]);
    const std::vector<double> expected = lapackEigenvalues(inner);
    JacobiRun run = jacobi(a, 3);
    ASSERT_EQ(run.fail, 0);
    // The skipped index gets no eigenvalue, so d[2] keeps its start value, and the other four are
    // sorted around the gap.
    EXPECT_EQ(run.d[2], -999.0);
    EXPECT_EQ(a(2, 2), 0.3 * 5) << "the skipped row is not rotated";
    std::vector<double> found{run.d[0], run.d[1], run.d[3], run.d[4]};
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(found[k], expected[k], 1e-12);
    const int rows[4] = {0, 1, 3, 4};
    for (int k : rows) {
        EXPECT_EQ(run.v(k, 2), 0.0);
        std::vector<double> v{run.v(k, 0), run.v(k, 1), run.v(k, 3), run.v(k, 4)};
        // Past the gap the position in found is one lower: row 3 belongs to found[2]. Leaving out
        // component 2 of the eigenvector makes it one of inner.
        const int position = k < 2 ? k : k - 1;
        EXPECT_LT(residual(inner, v.data(), found[position]), 1e-11);
    }
    EXPECT_EQ(run.v(2, 2), 1.0);
}

TEST(Jacobi, SmallOffDiagonalElementsBesideLargeGapsAreStillRemoved) {
    // θ is about 1e10 here; the rotation must still annihilate the element.
    RowMatrix a = RowMatrix::fromRows({{1, 1e-10, 0}, {1e-10, 3, 2e-10}, {0, 2e-10, 5}});
    const RowMatrix original = a;
    JacobiRun run = jacobi(a, 0, 10, 1e-13);
    ASSERT_EQ(run.fail, 0);
    EXPECT_LE(run.sweeps, 3);
    const std::vector<double> expected = lapackEigenvalues(original);
    // An element left in place would hardly show in the eigenvalues, which it moves by some 5e-21
    // (1e-10² / 2). The residual shows it: unit vectors would leave 1e-10, far above 1e-15.
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(run.d[k], expected[k], 1e-15);
        EXPECT_LT(residual(original, run.v.table()[k], run.d[k]), 1e-15);
    }
}

TEST(Jacobi, ScalingTheMatrixScalesItsEigenvalues) {
    // The threshold and the test for equal diagonal elements go with the matrix's own size: a
    // matrix scaled by a power of two takes the same rotations, and one scaled by any factor
    // has its eigenvalues scaled by that factor (known here by construction).
    std::mt19937_64 random(61);
    std::vector<double> lambda = makeEigenvalues(6, Spectrum::Distinct, random);
    const RowMatrix a = symmetricWithEigenvalues(lambda, random);
    std::sort(lambda.begin(), lambda.end());
    const double norm = maxAbs(lambda);
    RowMatrix plain = a;
    const JacobiRun reference = jacobi(plain, 0, 50, 1e-12);
    ASSERT_EQ(reference.fail, 0);
    for (const double scale : {0x1p-70, 0x1p40, 1e12, 1e-20, 1e150}) {
        RowMatrix scaled = a;
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                scaled(i, j) *= scale;
        const JacobiRun run = jacobi(scaled, 0, 50, 1e-12);
        ASSERT_EQ(run.fail, 0) << "scale " << scale;
        int exponent = 0;
        // frexp returns a fraction in [0.5, 1) for these scales, and exactly 0.5 only for a power
        // of two. Such a scale leaves the rounding unchanged, so sweeps and eigenvalues must match
        // exactly; the other scales get a tolerance.
        const bool powerOfTwo = std::frexp(scale, &exponent) == 0.5;
        if (powerOfTwo) {
            EXPECT_EQ(run.sweeps, reference.sweeps) << "scale " << scale;
        }
        for (int k = 0; k < 6; ++k) {
            if (powerOfTwo) {
                EXPECT_EQ(run.d[k], scale * reference.d[k]) << "scale " << scale << ", " << k;
            }
            // Dividing by the scale brings the value back to the size of lambda, so one tolerance
            // serves for all five scales.
            EXPECT_NEAR(run.d[k] / scale, lambda[k], 1e-12 * norm)
                << "scale " << scale << ", " << k;
        }
    }
}

TEST(Jacobi, EqualDiagonalRotatesByFortyFiveDegrees) {
    RowMatrix a = RowMatrix::fromRows({{2, -1}, {-1, 2}});
    JacobiRun run = jacobi(a);
    ASSERT_EQ(run.fail, 0);
    // The eigenvalues are 2 ∓ 1, and the vector for 1 is (1, 1)/√2. Its overall sign is free,
    // hence fabs, but both components must have the same sign.
    EXPECT_NEAR(run.d[0], 1.0, 1e-15);
    EXPECT_NEAR(run.d[1], 3.0, 1e-15);
    EXPECT_NEAR(std::fabs(run.v(0, 0)), std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(run.v(0, 0), run.v(0, 1), 1e-15);
}

} // namespace
