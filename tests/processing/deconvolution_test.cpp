/*
 * Checks the dense matrix steps, the convolution and deconvolution of a spectrum, and the run that
 * drives them from dialog controls. Expected values come from plain references written here,
 * mostly direct sums and eliminations, some in extended precision. The tests of the dense steps
 * need no loaded module, while those on the Deconvolution fixture share one set of libraries and
 * are skipped when the formula or linear-algebra module does not work. A typical run test builds a
 * spectrum, sets Params.ConvDeconv to 1 for deconvolution or 2 for convolution, calls Run with the
 * fake Host and Controls, and reads the result curves. Recorder hooks into the global message,
 * progress and stop callbacks, so it must be alive during the calls it observes.
 */
#include "processing/deconvolution.h"
#include "processing/deconvolution_matrix.h"
#include "shell/libraries.h"
#include "spectra/formula.h"
#include "spectra/numbers.h"

#include "platform/messages.h"
#include "platform/progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

using namespace orven;

namespace {

// ---------------------------------------------------------------------------------------------
// Plain references for the dense steps.

SquareMatrix randomMatrix(int n, unsigned seed) {
    // The fixed seed makes the matrix the same on each execution, so a failure can be repeated.
    // Elements are drawn row by row, so changing the loop order changes the matrix.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    SquareMatrix m(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            m[i][j] = value(random);
    return m;
}

SquareMatrix fromRows(const std::vector<std::vector<double>> &rows) {
    // The order is taken from the number of rows, and each row must hold at least that many
    // values, because the inner loop indexes it without a check.
    SquareMatrix m(static_cast<int>(rows.size()));
    for (int i = 0; i < m.order(); ++i)
        for (int j = 0; j < m.order(); ++j)
            m[i][j] = rows[static_cast<size_t>(i)][static_cast<size_t>(j)];
    return m;
}

// The determinant by the elimination of the linear-algebra module, element by element, with
// the product of the pivots in extended precision.
long double plainDeterminant(SquareMatrix &a) {
    // The elimination works in place and overwrites the argument, so callers hand over a copy when
    // they still need the matrix.
    const int n = a.order();
    double **r = a.rows();
    long double det = 1;
    for (int k = 0; k + 1 < n; ++k) {
        // Rows are exchanged only when the diagonal element is below 1e-14 in magnitude, and the
        // first row below with a larger element is taken, not the one with the largest. This rule
        // decides which pivots appear, so a partial-pivoting search here would no longer be the
        // same elimination.
        if (std::fabs(r[k][k]) < 1e-14) {
            int i = k + 1;
            while (i < n && !(std::fabs(r[i][k]) > 1e-14))
                ++i;
            // No usable element is left in the column, so the determinant is taken as exactly
            // zero.
            if (i == n)
                return 0;
            // Exchanges the row pointers rather than the numbers. Each exchange reverses the sign
            // of the determinant, hence the negation that follows.
            std::swap(r[k], r[i]);
            det = -det;
        }
        for (int j = k + 1; j < n; ++j) {
            // An element of 1e-14 or less is left where it is instead of being eliminated. Written
            // as a negated comparison, the test also skips a NaN.
            if (!(std::fabs(r[j][k]) > 1e-14))
                continue;
            const double f = -r[j][k] / r[k][k];
            for (int c = 0; c < n; ++c)
                r[j][c] += f * r[k][c];
        }
        det *= r[k][k];
    }
    // The loop ends before the last row, so the last pivot is multiplied in here without a
    // threshold. For n = 1 the loop does not execute and the single element is the determinant.
    return det * r[n - 1][n - 1];
}

// ---------------------------------------------------------------------------------------------
// Dense steps, without any module.

TEST(DeconvolutionMatrix, GramEqualsTheProductOfTheTransposeWithTheMatrix) {
    for (int n : {1, 3, 8, 13, 67, 300}) {
        // The seed depends on n, so each size gets its own numbers.
        SquareMatrix w = randomMatrix(n, 7 + n), a(n), scratch(n);
        ASSERT_TRUE(Gram(w, a, scratch, nullptr));
        double worst = 0;
        for (int k = 0; k < n; ++k)
            for (int l = 0; l < n; ++l) {
                // Summing in extended precision keeps the rounding of the reference well below
                // that of the product being tested.
                long double expected = 0;
                for (int i = 0; i < n; ++i)
                    expected += static_cast<long double>(w[i][k]) * w[i][l];
                worst = std::max(worst, static_cast<double>(std::fabs(a[k][l] - expected)));
                // Symmetry is required to the last bit, not within a tolerance: both halves must
                // hold the same number.
                ASSERT_EQ(a[k][l], a[l][k])
                    << "n=" << n << " not exactly symmetric at " << k << "," << l;
            }
        // The elements of w lie within ±1 and each entry adds n products, so the permitted error
        // grows with n.
        EXPECT_LT(worst, 1e-12 * n) << "n=" << n;
    }
}

TEST(DeconvolutionMatrix, GramReportsItsProgressAndStopsWhenAsked) {
    const int n = 600;
    SquareMatrix w = randomMatrix(n, 3), a(n), scratch(n);
    std::vector<double> fractions;
    ASSERT_TRUE(Gram(w, a, scratch, [&](double f) {
        fractions.push_back(f);
        return true;
    }));
    // At least two reports are needed for the order check on the next line to mean anything.
    ASSERT_GE(fractions.size(), 2u);
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_DOUBLE_EQ(fractions.back(), 1.0);

    // The callback answers true on its first call (1 < 2) and false on its second (2 < 2 fails). A
    // count that stays at 2 shows that nothing is asked again after the refusal.
    int calls = 0;
    EXPECT_FALSE(Gram(w, a, scratch, [&](double) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2) << "the product stops at the first refusal";
}

TEST(DeconvolutionMatrix, PenaltyIsTheWeightedSumOfSquaredSecondDifferences) {
    const std::vector<double> e = {1.0, 1.5, 2.5, 2.75, 4.0, 6.0, 6.5};
    const int n = static_cast<int>(e.size());
    const double alpha = 0.3;
    SquareMatrix a(n);
    AddSmoothnessPenalty(a, e.data(), alpha);

    const std::vector<double> x = {0.2, -1.0, 3.0, 0.5, 0.0, 2.0, -0.7};
    std::vector<double> g(static_cast<size_t>(n - 1));
    // g[k] is the reciprocal of the interval from point k to k + 1, so n points give n − 1 values.
    // The energies are uneven on purpose, which makes a mistaken interval change the sum.
    for (int k = 0; k + 1 < n; ++k)
        g[static_cast<size_t>(k)] = 1 / (e[static_cast<size_t>(k + 1)] - e[static_cast<size_t>(k)]);
    double expected = 0;
    for (size_t k = 1; k + 1 < static_cast<size_t>(n); ++k) {
        // This is the slope to the right minus the slope to the left of point k. For k = 1, g[0] =
        // 1/0.5 = 2 and g[1] = 1/1 = 1, so dx = 2·0.2 − 3·(−1) + 1·3 = 6.4, and the term added is
        // 0.3·1·6.4² = 12.288.
        const double dx = g[k - 1] * x[k - 1] - (g[k - 1] + g[k]) * x[k] + g[k] * x[k + 1];
        expected += alpha * g[k] * dx * dx;
    }
    // The penalty matrix is checked through its quadratic form xᵀ·a·x, which must equal the sum
    // above. This relies on the new matrix holding zeros before the penalty is put in.
    double form = 0;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            form += x[static_cast<size_t>(r)] * a[r][c] * x[static_cast<size_t>(c)];
    EXPECT_NEAR(form, expected, 1e-12 * expected);

    // A straight line in E has no curvature: it lies in the penalty's null space.
    for (int r = 0; r < n; ++r) {
        // With x = 2e − 1 both slopes at any inner point are 2, so their difference vanishes and
        // each row of the matrix times x must give zero.
        double row = 0;
        for (int c = 0; c < n; ++c)
            row += a[r][c] * (2 * e[static_cast<size_t>(c)] - 1);
        EXPECT_NEAR(row, 0, 1e-12) << "row " << r;
    }
}

TEST(DeconvolutionMatrix, LogDeterminantMatchesThePlainElimination) {
    for (int n : {1, 2, 5, 64, 65, 130, 203}) {
        // Two equal matrices are needed because plainDeterminant destroys the one it works on.
        SquareMatrix a = randomMatrix(n, 11 * n), b(n);
        b.copyFrom(a);
        const long double det = plainDeterminant(b);
        const LogDeterminant got = *Log10Determinant(a);
        // Comparing decimal logarithms to 1e-9 allows a relative error of about 2.3e-9 in the
        // determinant itself, whatever its size.
        EXPECT_NEAR(static_cast<double>(got.log10Abs),
                    static_cast<double>(std::log10(std::fabs(det))), 1e-9)
            << "n=" << n;
        EXPECT_EQ(got.sign, det < 0 ? -1 : 1) << "n=" << n;
    }
}

TEST(DeconvolutionMatrix, LogDeterminantAsksBetweenPanelsAndStopsWhenRefused) {
    // The copy is made before the first call, so the refused call starts from the same numbers
    // whatever the first one does to its matrix.
    SquareMatrix a = randomMatrix(130, 1), b(130);
    b.copyFrom(a);
    std::vector<double> fractions;
    EXPECT_TRUE(Log10Determinant(a, [&](double f) {
        fractions.push_back(f);
        return true;
    }));
    EXPECT_EQ(fractions.size(), 3u) << "130 columns make three panels";
    // A refusal gives an empty result, which tests as false, rather than a determinant of the part
    // already done.
    EXPECT_FALSE(Log10Determinant(b, [](double) { return false; }));
}

// One matrix with its expected logarithm and sign. A singular matrix is expressed by a logarithm
// of minus infinity together with sign 0.
struct DeterminantCase {
    const char *name;
    std::vector<std::vector<double>> rows;
    long double log10Abs;
    int sign;
};

TEST(DeconvolutionMatrix, LogDeterminantFollowsThePivotRule) {
    const long double minusInfinity = -std::numeric_limits<long double>::infinity();
    // In the third case 1e-15 is too small for a pivot, so the rows change places and 3·2 = 6
    // results with sign −1. In the fourth, 1e-15 stands below the pivot 1 and is ignored, which
    // leaves 1·3 = 3. In the fifth, the second column has nothing but zeros, so no second pivot is
    // found. In the last, elimination gives 4 − 2·2 = 0 as the final pivot.
    const std::vector<DeterminantCase> cases = {
        {"single element", {{-4.0}}, std::log10(4.0L), -1},
        {"zero first pivot: rows exchanged", {{0, 1}, {1, 0}}, 0, -1},
        {"pivot below 1e-14 exchanged", {{1e-15, 2}, {3, 1}}, std::log10(6.0L), -1},
        {"tiny element below a pivot not eliminated", {{1, 2}, {1e-15, 3}}, std::log10(3.0L), 1},
        {"zero column", {{1, 0, 2}, {3, 0, 1}, {2, 0, 5}}, minusInfinity, 0},
        {"zero last pivot", {{1, 2}, {2, 4}}, minusInfinity, 0},
    };
    for (const DeterminantCase &c : cases) {
        SquareMatrix a = fromRows(c.rows);
        const LogDeterminant got = *Log10Determinant(a);
        // The difference of two equal infinities is NaN, which a nearness check would reject, so
        // infinite results are compared for equality.
        if (std::isinf(c.log10Abs)) {
            EXPECT_EQ(got.log10Abs, c.log10Abs) << c.name;
        } else {
            EXPECT_NEAR(static_cast<double>(got.log10Abs), static_cast<double>(c.log10Abs), 1e-15)
                << c.name;
        }
        EXPECT_EQ(got.sign, c.sign) << c.name;
    }
}

TEST(DeconvolutionMatrix, LogDeterminantStaysFiniteWherePivotProductsLeaveExtendedRange) {
    // 400 pivots of 1e±13 multiply to 1e±5200, beyond the range of an 80-bit real.
    const int n = 400;
    for (double pivot : {1e-13, 1e13}) {
        SquareMatrix a(n);
        // Only the diagonal and the elements just below it are set; the rest must be zero from
        // construction. With nothing above the diagonal, elimination leaves the pivots as they
        // are, and the logarithm is 400·(±13) = ±5200. The lower elements for 1e-13 are 5e-14,
        // still above the 1e-14 threshold, so they take part in the elimination.
        for (int i = 0; i < n; ++i) {
            a[i][i] = pivot;
            if (i + 1 < n)
                a[i + 1][i] = 0.5 * pivot;
        }
        const LogDeterminant got = *Log10Determinant(a);
        EXPECT_NEAR(static_cast<double>(got.log10Abs), n * std::log10(pivot), 1e-9);
        EXPECT_EQ(got.sign, 1);
    }
}

// ---------------------------------------------------------------------------------------------
// Convolution and deconvolution through the formula and linear-algebra modules.

struct Progress {
    // One progress report: the stage it belongs to and the steps done out of the total for that
    // stage.
    int code, done, total;
};

// Collects the messages and progress of the code under test and can ask it to stop. The hooks are
// global and hold a pointer to this object, so use one Recorder at a time and do not copy it: a
// second one would replace the hooks of the first and clear them when it ends.
struct Recorder {
    std::vector<std::string> messages;
    std::vector<int> progressCodes;
    std::vector<Progress> progress;
    int stopAfterRowsOfCode = -1; // stop at the first poll after this many reports of the code
    // Counts the reports whose code equals stopCode. The count continues from run to run, so a
    // test that does a second run must set it back to zero.
    int reportsOfCode = 0;
    int stopCode = 0;

    Recorder() {
        // The answer is given at once, and the caption and icon are checked for each message, so a
        // test only has to compare the texts.
        platform::SetMessageResponder([this](const platform::MessageRequest &r) {
            EXPECT_EQ(r.caption, "Error");
            EXPECT_EQ(r.icon, platform::Icon::Exclamation);
            messages.push_back(r.text);
            return platform::Answer::Ok;
        });
        platform::SetProgressSink([this](Window, int code, int done, int total) {
            progressCodes.push_back(code);
            progress.push_back({code, done, total});
            if (code == stopCode)
                ++reportsOfCode;
        });
        // Once the count reaches the limit this keeps answering true. The default limit of −1
        // switches stopping off.
        platform::SetStopPoller([this](Window) {
            return stopAfterRowsOfCode >= 0 && reportsOfCode >= stopAfterRowsOfCode;
        });
    }
    // Clearing the hooks is necessary because their lambdas point to this object, which is about
    // to disappear.
    ~Recorder() {
        platform::SetMessageResponder({});
        platform::SetProgressSink({});
        platform::SetStopPoller({});
    }
};

// Any non-null handle stands for the main window.
Window mainWindow() {
    // Being static, the variable gives the same address on each call. Only the address matters;
    // the value is not read.
    static int anchor;
    return reinterpret_cast<Window>(&anchor);
}

class Host : public ProcessingHost {
public:
    Window progressWindow() override { return mainWindow(); }
};

// Stands in for the dialog: a test sets the fields that the run reads, and the setters keep a
// history of what the run wrote back.
class Controls : public DeconvolutionControls {
public:
    // When left empty, the run works with the value already in Params.DecRegularizer. The
    // comparison with two separate passes depends on this.
    std::optional<std::string> regularizer;
    bool currents = false, initial = false, locked = false;
    std::string caption = "Start";
    std::vector<std::string> captions, shownRegularizers;
    int refreshes = 0;

    std::optional<std::string> regularizerText() override { return regularizer; }
    void showRegularizer(const std::string &text) override { shownRegularizers.push_back(text); }
    bool applyToCurrents() override { return currents; }
    // Locking forces the answer to true even if the box was not ticked, so a test can see the lock
    // through the flag and the run sees it through this method.
    bool applyToInitialSpectrum() override { return initial || locked; }
    void lockApplyToInitialSpectrum() override { locked = true; }
    std::string startCaption() override { return caption; }
    // Keeps both the current caption, which a later run reads back, and the sequence of captions,
    // which shows whether a run got as far as Stop.
    void setStartCaption(const std::string &text) override {
        caption = text;
        captions.push_back(text);
    }
    void refresh() override { ++refreshes; }
};

// Fixture for the tests that need the loaded modules. It also supplies ready spectra and compiled
// formulas.
class Deconvolution : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The libraries are bound once for the whole suite and shared by its tests, then released
        // in TearDownTestSuite.
        s_libs = new Libraries;
        s_libs->bind(ORVEN_BIN_DIR, {"splines", "linalg", "exprcalc", "dataread"});
    }
    static void TearDownTestSuite() {
        delete s_libs;
        s_libs = nullptr;
    }
    void SetUp() override {
        Formula probe;
        if (!SetFormula(probe, "gau(e,0,4)"))
            GTEST_SKIP() << "the formula module cannot compile gau(e,0,4) (not built yet?)";
        // The only eigenvalue of a 1×1 matrix is its element, so a working decomposition must put
        // 2 into d. The function pointer is tested before it is called, and a skip here keeps the
        // test body from being executed.
        SquareMatrix one = fromRows({{2.0}});
        double d = 0, e = 0;
        uint8_t fail = 0;
        if (!Lib()._HHRED_ALL || !Lib()._HHRED_ALL(nullptr, 1, &d, &e, one.rows(), 1e-14, &fail) ||
            d != 2.0)
            GTEST_SKIP() << "the linear-algebra module cannot decompose (not built yet?)";
    }

    // A spectrum of n points from `first` eV in steps of `step`, with mu = f(E).
    template <class F>
    static std::unique_ptr<Spectrum> spectrum(int n, double first, double step, F f) {
        auto s = CreateSpectrum("test", SpectrumKind::Full, nullptr, "test");
        // LastIndex is the index of the last point, not the number of points, and is stored in 16
        // bits.
        s->LastIndex = static_cast<int16_t>(n - 1);
        for (int i = 0; i < n; ++i) {
            const double e = first + step * i;
            (*s->EnergyRaw)[static_cast<size_t>(i)] = e;
            (*s->InitialEnergy)[static_cast<size_t>(i)] = e;
            (*s->InitialMu)[static_cast<size_t>(i)] = f(e);
        }
        // The range is worked out after the energies and LastIndex are in place. A test that
        // changes the energy limits later has to call IndexRange again.
        IndexRange(*s);
        // Compiles the response text that a new spectrum already carries, so that tests can run
        // without choosing a formula themselves.
        EXPECT_TRUE(SetFormula(s->Params.responseFormula, s->Params.responseFormula.text));
        return s;
    }

    static CompiledFormula compiled(const std::string &text) {
        // The Formula is local, so the compiled form is returned by value and stays usable after
        // it is gone.
        Formula f;
        EXPECT_TRUE(SetFormula(f, text)) << text;
        return f.compiled;
    }

    static Libraries *s_libs;
};

Libraries *Deconvolution::s_libs = nullptr;

// Reference for gau(e,0,sigma), with unit area. The constant factor cancels wherever a weighted
// sum is divided by its norm.
double gaussian(double x, double sigma) {
    return std::exp(-x * x / (2 * sigma * sigma)) / (sigma * std::sqrt(2 * std::numbers::pi));
}

TEST_F(Deconvolution, ConvolutionIsTheNormalisedWeightedSumOfTheResponse) {
    // Uneven points, so that the weights matter.
    const int n = 40;
    Curve e = ZeroCurve(), y = ZeroCurve(), out = ZeroCurve();
    for (int i = 0; i < n; ++i) {
        e[static_cast<size_t>(i)] = 100 + i + 0.02 * i * i;
        y[static_cast<size_t>(i)] = std::sin(0.3 * i);
    }
    const int first = 3, last = 35;
    // A value that the convolution of a sine cannot produce, so a write outside the range would
    // show.
    out.fill(-7);
    ASSERT_TRUE(
        Convolve(first, last, 1, compiled("gau(e,0,2.5)"), e, out, y, nullptr, mainWindow()));
    for (int i = first; i <= last; ++i) {
        double sum = 0, norm = 0;
        for (int j = first; j <= last; ++j) {
            // The weight is the distance between the two neighbours, cut off at the ends of the
            // range, not of the whole curve. For j = 3, the first point, it is 104.32 − 103.18 =
            // 1.14, and for j = 4 it is 105.5 − 103.18 = 2.32. These are twice the trapezoid
            // weights, and the factor 2 cancels in sum / norm.
            const double w = e[static_cast<size_t>(std::min(j + 1, last))] -
                             e[static_cast<size_t>(std::max(j - 1, first))];
            const double k =
                gaussian(e[static_cast<size_t>(i)] - e[static_cast<size_t>(j)], 2.5) * w;
            sum += k * y[static_cast<size_t>(j)];
            norm += k;
        }
        EXPECT_NEAR(out[static_cast<size_t>(i)], sum / norm, 1e-12) << "point " << i;
    }
    EXPECT_EQ(out[first - 1], -7) << "points outside the range are not written";
    EXPECT_EQ(out[last + 1], -7);
}

TEST_F(Deconvolution, AsymmetricResponseIsAppliedWithEnergyOfOutputMinusEnergyOfInput) {
    // lstep(e,0) is 1 for e = E_i − E_j ≤ 0: every output point averages the points at and
    // above it.
    Recorder recorder;
    const int n = 12;
    Curve e = ZeroCurve(), y = ZeroCurve(), out = ZeroCurve();
    for (int i = 0; i < n; ++i) {
        e[static_cast<size_t>(i)] = 10 + 2.0 * i;
        y[static_cast<size_t>(i)] = i * i;
    }
    ASSERT_TRUE(Convolve(0, n - 1, 1, compiled("lstep(e,0)"), e, out, y, nullptr, mainWindow()));
    for (int i = 0; i < n; ++i) {
        double sum = 0, norm = 0;
        for (int j = i; j < n; ++j) {
            // The points are 2 eV apart, so inner points weigh 4 and the two ends 2. For i = 10
            // the result is (4·100 + 2·121)/6 = 107, and the last point averages itself alone,
            // giving 121. Using the opposite sign of e would average the points below instead.
            const double w = (j == 0 || j == n - 1) ? 2 : 4;
            sum += w * y[static_cast<size_t>(j)];
            norm += w;
        }
        EXPECT_NEAR(out[static_cast<size_t>(i)], sum / norm, 1e-12) << "point " << i;
    }
    EXPECT_EQ(recorder.progressCodes.front(), platform::ProgressIntegrating);
}

// On equally spaced points a response of e alone is convolved by FFT, one that reads the energy
// z by its matrix: both give the normalised weighted sums, on long ranges too.
TEST_F(Deconvolution, ConvolutionOnEqualPointsIsTheSameSumByEitherWay) {
    const int n = 1200, first = 100, last = 1100;
    Curve e = ZeroCurve(), y = ZeroCurve();
    for (int i = 0; i < n; ++i) {
        // The step of 0.25 is exact in binary, so the spacing is equal to the last bit and no
        // rounding can make the grid look uneven.
        e[static_cast<size_t>(i)] = 8800 + 0.25 * i;
        y[static_cast<size_t>(i)] = std::sin(0.01 * i) + 0.001 * i;
    }
    struct Case {
        const char *formula;
        std::function<double(double, double)> response; // of e and z
    };
    // The second response is one-sided with a sharp cut: e ≤ 1 at steps of 0.25 lets in points
    // down to j = i − 4, so a shift by one point would show. The third takes its width from the
    // output energy, 8825/3000 ≈ 2.94 at the first point and 9075/3000 = 3.025 at the last.
    const Case cases[] = {
        {"gau(e,0,3)", [](double d, double) { return gaussian(d, 3); }},
        {"lstep(e,1)*exp(e/5)", [](double d, double) { return d <= 1 ? std::exp(d / 5) : 0; }},
        {"gau(e,0,z/3000)", [](double d, double z) { return gaussian(d, z / 3000); }},
    };
    for (const Case &c : cases) {
        Curve out = ZeroCurve();
        ASSERT_TRUE(Convolve(first, last, 1, compiled(c.formula), e, out, y, nullptr, mainWindow()))
            << c.formula;
        // The reference sum goes over the full range for each output point, so only every fiftieth
        // point is compared.
        for (int i = first; i <= last; i += 50) {
            double sum = 0, norm = 0;
            for (int j = first; j <= last; ++j) {
                const double w = e[static_cast<size_t>(std::min(j + 1, last))] -
                                 e[static_cast<size_t>(std::max(j - 1, first))];
                const double k = c.response(e[static_cast<size_t>(i)] - e[static_cast<size_t>(j)],
                                            e[static_cast<size_t>(i)]) *
                                 w;
                sum += k * y[static_cast<size_t>(j)];
                // The norm is summed anew for each output point because near the ends part of the
                // response falls outside the range, and the third formula changes with the output
                // energy.
                norm += k;
            }
            EXPECT_NEAR(out[static_cast<size_t>(i)], sum / norm, 1e-13) << c.formula << " " << i;
        }
    }
}

TEST_F(Deconvolution, ConstantInputReturnsTheConstant) {
    auto s = spectrum(120, 8950, 0.5, [](double) { return 1.75; });
    Host host;
    Controls controls;
    controls.regularizer = "0.01";
    s->Params.ConvDeconv = 1;
    ASSERT_TRUE(orven::Run(*s, host, controls));
    // Exact equality is expected. In the formulation of the direct computation below, the first
    // value is subtracted before solving and added afterwards, so a constant gives a zero
    // right-hand side and comes back unchanged.
    for (int i = 0; i < 120; ++i)
        ASSERT_EQ((*s->DeconvResult)[static_cast<size_t>(i)], 1.75) << "point " << i;
    for (int i = 0; i < 120; ++i)
        ASSERT_NEAR((*s->ConvOfDeconvMu)[static_cast<size_t>(i)], 1.75, 1e-12) << "point " << i;
    EXPECT_TRUE(std::isfinite(static_cast<double>(s->LogDetG)));
}

// An independent computation of the same mathematics on a few points: the solution from
// A·z = b by elimination, log det A from the product of the pivots (det A = Π λ_k).
TEST_F(Deconvolution, SolutionAndStatisticsMatchADirectComputation) {
    const int n = 14;
    auto s = spectrum(n, 7000, 0.7, [](double e) { return std::atan(e - 7004) + 0.01 * e; });
    (*s->Preedge).fill(0.25);
    const double alpha = 0.05;
    s->Params.DecRegularizer = alpha;
    // Deconvolve is called here without Run, so the test itself must set the regularizer and
    // create the three curves it works with: input, result and check convolution.
    s->DeconvResult.emplace(*s->InitialMu);
    s->DeconvInput.emplace(*s->InitialMu);
    s->ConvOfDeconvMu.emplace(ZeroCurve());
    ASSERT_TRUE(Deconvolve(*s, nullptr, nullptr));

    std::vector<double> e(n), y(n);
    for (int i = 0; i < n; ++i) {
        e[static_cast<size_t>(i)] = (*s->EnergyRaw)[static_cast<size_t>(i)];
        y[static_cast<size_t>(i)] = (*s->InitialMu)[static_cast<size_t>(i)];
    }
    std::vector<std::vector<long double>> w(n, std::vector<long double>(n));
    for (int i = 0; i < n; ++i) {
        long double sum = 0;
        for (int j = 0; j < n; ++j) {
            const double wj = e[static_cast<size_t>(std::min(j + 1, n - 1))] -
                              e[static_cast<size_t>(std::max(j - 1, 0))];
            // The width of 4 eV has to match the response formula that a new spectrum carries,
            // since this test does not set one.
            w[i][j] = gaussian(e[static_cast<size_t>(i)] - e[static_cast<size_t>(j)], 4) * wj;
            sum += w[i][j];
        }
        // Dividing each row by its sum makes the rows add up to 1, so a constant passes through
        // the response unchanged.
        for (int j = 0; j < n; ++j)
            w[i][j] /= sum;
    }
    // The extra column n holds the right-hand side Wᵀ(y − y[0]), so that the elimination
    // transforms it together with the matrix.
    std::vector<std::vector<long double>> a(n, std::vector<long double>(n + 1, 0));
    long double s0 = 0;
    for (int i = 0; i < n; ++i)
        s0 += (y[i] - y[0]) * (y[i] - y[0]);
    for (int k = 0; k < n; ++k) {
        for (int l = 0; l < n; ++l)
            for (int i = 0; i < n; ++i)
                a[k][l] += w[i][k] * w[i][l];
        for (int i = 0; i < n; ++i)
            a[k][n] += w[i][k] * (y[i] - y[0]);
    }
    SquareMatrix penalty(n);
    AddSmoothnessPenalty(penalty, e.data(), alpha);
    for (int k = 0; k < n; ++k)
        for (int l = 0; l < n; ++l)
            a[k][l] += penalty[k][l];
    // The right-hand side must be copied before the elimination, which overwrites column n; it is
    // needed again for q.
    const std::vector<long double> b = [&] {
        std::vector<long double> column(n);
        for (int k = 0; k < n; ++k)
            column[k] = a[k][n];
        return column;
    }();
    // No row exchange is made: the matrix is symmetric, and positive definite as long as W is
    // regular, so its pivots are positive and their product is the determinant.
    long double det = 1;
    for (int k = 0; k < n; ++k) {
        det *= a[k][k];
        for (int j = k + 1; j < n; ++j) {
            const long double f = a[j][k] / a[k][k];
            for (int c = k; c <= n; ++c)
                a[j][c] -= f * a[k][c];
        }
    }
    std::vector<long double> z(n);
    // Back substitution goes from the last row up, because each unknown needs those with higher
    // indices.
    for (int k = n - 1; k >= 0; --k) {
        long double v = a[k][n];
        for (int c = k + 1; c < n; ++c)
            v -= a[k][c] * z[c];
        z[k] = v / a[k][k];
    }
    // q is bᵀA⁻¹b, so s0 − q is the smallest value that squared misfit plus penalty can reach; the
    // evidence below is built on it.
    long double q = 0;
    for (int k = 0; k < n; ++k)
        q += z[k] * b[k];

    for (int i = 0; i < n; ++i)
        EXPECT_NEAR((*s->DeconvResult)[static_cast<size_t>(i)], static_cast<double>(z[i] + y[0]),
                    1e-8)
            << "point " << i;
    EXPECT_NEAR(static_cast<double>(s->LogDetG), static_cast<double>(std::log10(det)), 1e-9);
    // The evidence uses natural logarithms, while LogDetG just above is a decimal one.
    const long double evidence = -0.5L * std::log(det) - n / 2.0L * std::log(std::fabs(s0 - q)) +
                                 (n / 2.0L - 1) * std::log(alpha);
    EXPECT_NEAR(static_cast<double>(s->LogEvidence), static_cast<double>(evidence), 1e-6);

    long double residual = 0, signal = 0;
    // The ratio leaves out 4 points at the start and 5 at the end: with n = 14 it covers points 4
    // to 8. The same limits must be used for both sums.
    for (int i = 4; i <= n - 6; ++i) {
        long double check = 0;
        for (int j = 0; j < n; ++j)
            check += w[i][j] * (*s->DeconvResult)[static_cast<size_t>(j)];
        EXPECT_NEAR((*s->ConvOfDeconvMu)[static_cast<size_t>(i)], static_cast<double>(check),
                    1e-12);
        residual += (check - y[i]) * (check - y[i]);
        signal += (y[i] - 0.25) * (y[i] - 0.25);
    }
    EXPECT_NEAR(static_cast<double>(s->ResidualRatio), static_cast<double>(residual / signal),
                1e-9);
}

TEST_F(Deconvolution, ResidualRatioTakesTheBackgroundAtTheMeasuredPoints) {
    // With the new grid on, the background lies on the grid nodes, which are not the measured
    // points: a linear background 0.25 + 0.01·(E − 7000) on nodes of 0.5 eV from 6999.2 eV must
    // be read at the measured energies 7000, 7000.7, ….
    const int n = 14;
    auto s = spectrum(n, 7000, 0.7, [](double e) { return std::atan(e - 7004) + 0.01 * e; });
    const auto background = [](double e) { return 0.25 + 0.01 * (e - 7000); };
    // The 24 nodes reach from 6999.2 to 7010.7 eV and so enclose the measured points, which end at
    // 7009.1 eV. A background read at equal indices instead of equal energies would give a
    // different ratio.
    const int nodes = 24;
    s->Params.WorkFirst = 0;
    s->Params.WorkLast = static_cast<int16_t>(nodes - 1);
    for (int k = 0; k < nodes; ++k) {
        (*s->Energy)[static_cast<size_t>(k)] = 6999.2 + 0.5 * k;
        (*s->Preedge)[static_cast<size_t>(k)] = background(6999.2 + 0.5 * k);
    }
    s->Params.DecRegularizer = 0.05;
    s->DeconvResult.emplace(*s->InitialMu);
    s->DeconvInput.emplace(*s->InitialMu);
    s->ConvOfDeconvMu.emplace(ZeroCurve());
    ASSERT_TRUE(Deconvolve(*s, nullptr, nullptr));
    long double residual = 0, signal = 0;
    for (size_t i = 4; i <= n - 6; ++i) {
        const double y = (*s->InitialMu)[i];
        residual += std::pow(static_cast<long double>((*s->ConvOfDeconvMu)[i]) - y, 2);
        signal += std::pow(static_cast<long double>(y) - background((*s->EnergyRaw)[i]), 2);
    }
    // The two ratios are divided and compared with 1, which makes the tolerance relative.
    EXPECT_NEAR(static_cast<double>(s->ResidualRatio / (residual / signal)), 1, 1e-12);
}

// A Cu-like edge with a white line above it.
double edge(double e) {
    // x is the distance from the edge. The arctangent step passes 0.5 at x = 0 and the peak is
    // highest at x = 6, where the sum is about 0.5 + 0.422 + 0.9 = 1.822.
    const double x = e - 8980;
    return 0.5 + std::atan(x / 1.5) / std::numbers::pi +
           0.9 * std::exp(-(x - 6) * (x - 6) / (2 * 2.5 * 2.5));
}

double rms(const Curve &a, const Curve &b, int first, int last) {
    double sum = 0;
    for (int i = first; i <= last; ++i)
        sum += std::pow(a[static_cast<size_t>(i)] - b[static_cast<size_t>(i)], 2);
    // Both limits are included in the sum, hence the + 1 in the count.
    return std::sqrt(sum / (last - first + 1));
}

TEST_F(Deconvolution, EvidenceMaximumRestoresTheEdgeBetterThanTheBlurredInput) {
    const int n = 301;
    auto s = spectrum(n, 8905, 0.5, edge);
    // A copy, not a reference, because InitialMu is replaced by the blurred and noisy curve
    // further down.
    const Curve original = *s->InitialMu;
    Curve blurred = ZeroCurve();
    ASSERT_TRUE(Convolve(0, n - 1, 1, s->Params.responseFormula.compiled, *s->EnergyRaw, blurred,
                         original, nullptr, nullptr));
    std::mt19937 random(2024);
    std::normal_distribution<double> noise(0.0, 0.01);
    for (int i = 0; i < n; ++i)
        blurred[static_cast<size_t>(i)] += noise(random);
    *s->InitialMu = blurred;

    Host host;
    s->Params.ConvDeconv = 1;
    double bestEvidence = -HUGE_VAL, bestRms = 0, bestAlpha = 0;
    double previousRoughness = HUGE_VAL;
    // The values must ascend, since each roughness is compared with that of the previous, smaller
    // α.
    for (double alpha : {1e-4, 1e-3, 1e-2, 0.1, 1.0, 10.0}) {
        Controls controls;
        controls.regularizer = ScientificText(alpha, 12);
        // Without this, each run would act on the result of the run before it instead of on the
        // blurred spectrum.
        controls.initial = true;
        ASSERT_TRUE(orven::Run(*s, host, controls)) << alpha;
        const Curve &x = *s->DeconvResult;
        // The sum of squared second differences; plain differences are enough because the points
        // are equally spaced.
        double roughness = 0;
        for (int i = 1; i + 1 < n; ++i)
            roughness += std::pow(x[static_cast<size_t>(i - 1)] - 2 * x[static_cast<size_t>(i)] +
                                      x[static_cast<size_t>(i + 1)],
                                  2);
        EXPECT_LT(roughness, previousRoughness)
            << "a larger α gives a smoother result, α=" << alpha;
        previousRoughness = roughness;
        const double evidence = static_cast<double>(s->LogEvidence);
        ASSERT_TRUE(std::isfinite(evidence)) << alpha;
        // The choice uses the evidence alone. The distance to the original is only noted for the
        // chosen α, since with real data the original would not be known.
        if (evidence > bestEvidence) {
            bestEvidence = evidence;
            bestAlpha = alpha;
            // Ten points at each end are left out, here and for the blurred curve, so the two
            // distances cover the same points.
            bestRms = rms(x, original, 10, n - 11);
        }
    }
    const double blurredRms = rms(blurred, original, 10, n - 11);
    EXPECT_LE(bestRms, 0.6 * blurredRms)
        << "best α " << bestAlpha << ": rms " << bestRms << " against " << blurredRms;
}

TEST_F(Deconvolution, RunKeepsTheResultAsTheSourceOfMu) {
    Recorder recorder;
    auto s = spectrum(60, 100, 1, [](double e) { return std::tanh((e - 130) / 3); });
    Host host;
    Controls controls;
    // The blanks around the number are part of the test: the text must still be read as 0.02 and
    // is shown again in normalised form.
    controls.regularizer = " 0.02 ";
    s->Params.ConvDeconv = 1;
    ASSERT_TRUE(orven::Run(*s, host, controls));
    EXPECT_EQ(s->HasConvOfDeconv, 1);
    EXPECT_EQ(s->MuSource, MuSourceKind::DeconvResult);
    EXPECT_EQ(s->muSource(), s->DeconvResult.get());
    EXPECT_EQ(s->Params.DecRegularizer, 0.02);
    EXPECT_EQ(controls.shownRegularizers, std::vector<std::string>{ScientificText(0.02, 12)});
    EXPECT_EQ(controls.captions, (std::vector<std::string>{"Stop", "Start"}));
    EXPECT_GE(controls.refreshes, 1);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ((*s->ConvOfDeconvWork)[static_cast<size_t>(i)],
                  (*s->ConvOfDeconvMu)[static_cast<size_t>(i)]);
    EXPECT_TRUE(recorder.messages.empty());
    // Matrix rows, then the eigen-decomposition, and the bar is cleared at the end.
    EXPECT_EQ(recorder.progressCodes.front(), platform::ProgressMatrix);
    EXPECT_NE(std::find(recorder.progressCodes.begin(), recorder.progressCodes.end(),
                        platform::ProgressInverting),
              recorder.progressCodes.end());
    EXPECT_EQ(recorder.progressCodes.back(), platform::ProgressClear);
    // The matrix rows and WᵀW share one bar of 5N steps; WᵀW takes it from N to 5N.
    int lastDone = -1;
    for (const Progress &p : recorder.progress) {
        if (p.code != platform::ProgressMatrix)
            continue;
        EXPECT_EQ(p.total, 5 * 60);
        EXPECT_GE(p.done, lastDone);
        lastDone = p.done;
    }
    EXPECT_EQ(lastDone, 5 * 60);
}

TEST_F(Deconvolution, EscapeDuringTheMatrixLeavesNoResultAndRestoresStart) {
    for (int kind : {1, 2}) {
        Recorder recorder;
        // Selects the stage in which to stop: a deconvolution reports its rows under the matrix
        // code, a convolution under the integrating code.
        recorder.stopCode = kind == 1 ? platform::ProgressMatrix : platform::ProgressIntegrating;
        auto s = spectrum(60, 100, 1, [](double e) { return std::tanh((e - 130) / 3); });
        s->Params.ConvDeconv = static_cast<int16_t>(kind);
        Host host;
        Controls controls;
        // A previous result is dropped too.
        ASSERT_TRUE(orven::Run(*s, host, controls));
        // The limit is set only after the first run, which has to finish. The counter is cleared
        // as well, because that run has already counted its own reports.
        recorder.stopAfterRowsOfCode = 10;
        recorder.reportsOfCode = 0;
        controls.captions.clear();
        EXPECT_FALSE(orven::Run(*s, host, controls));
        EXPECT_EQ(recorder.reportsOfCode, 10) << "stopped before row 11";
        EXPECT_EQ(s->HasConvOfDeconv, 0);
        EXPECT_EQ(s->MuSource, MuSourceKind::InitialMu);
        // The curves themselves must be gone, not just unmarked, although the first run had filled
        // them.
        EXPECT_FALSE(s->DeconvResult || s->DeconvInput || s->ConvOfDeconvMu || s->ConvOfDeconvWork);
        EXPECT_EQ(controls.captions, (std::vector<std::string>{"Stop", "Start"}));
        EXPECT_TRUE(recorder.messages.empty());
    }
}

TEST_F(Deconvolution, StopCaptionTurnsBackToStartWithoutARun) {
    auto s = spectrum(60, 100, 1, [](double e) { return e; });
    s->Params.ConvDeconv = 1;
    Host host;
    Controls controls;
    // The caption Stop tells Run that it was called to end a run. A deconvolution is selected
    // above, so the caption alone is what keeps one from starting.
    controls.caption = "Stop";
    EXPECT_FALSE(orven::Run(*s, host, controls));
    EXPECT_EQ(controls.caption, "Start");
    EXPECT_EQ(controls.refreshes, 1);
    EXPECT_FALSE(s->DeconvResult);
}

struct RefusedRun {
    const char *name;
    std::string regularizer;
    std::string formula;
    // Number of points to keep inside the upper energy limit, out of the 60 in the spectrum.
    int points;
    const char *message; // nullptr: refused silently
};

TEST_F(Deconvolution, RefusedRunsChangeNothing) {
    const std::vector<RefusedRun> cases = {
        {"regularizer not a number", "1e", "gau(e,0,4)", 60, nullptr},
        {"regularizer zero", "0", "gau(e,0,4)", 60, "The regularizer must be a positive number"},
        {"regularizer negative", "-1", "gau(e,0,4)", 60,
         "The regularizer must be a positive number"},
        {"three points", "1", "gau(e,0,4)", 3,
         "Too few points inside the energy limits: at least 4 are needed"},
    };
    for (const RefusedRun &c : cases) {
        Recorder recorder;
        auto s = spectrum(60, 100, 1, [](double e) { return e; });
        s->Params.EMaxAuto = false;
        // The points lie 1 eV apart from 100 eV, so 3 points give a limit of 102 and 60 points
        // give 159, the last energy. The range has to be worked out again afterwards.
        s->Params.EMax = 100 + c.points - 1;
        IndexRange(*s);
        s->Params.ConvDeconv = 1;
        Host host;
        Controls controls;
        controls.regularizer = c.regularizer;
        EXPECT_FALSE(orven::Run(*s, host, controls)) << c.name;
        EXPECT_FALSE(s->DeconvResult) << c.name;
        // No caption change means that the run was refused before it showed Stop.
        EXPECT_TRUE(controls.captions.empty()) << c.name;
        EXPECT_EQ(s->Params.DecRegularizer, 1.0) << c.name;
        if (c.message)
            EXPECT_EQ(recorder.messages, std::vector<std::string>{c.message}) << c.name;
        else
            EXPECT_TRUE(recorder.messages.empty()) << c.name;
    }
}

struct FailingRun {
    const char *name;
    int kind;
    const char *formula;
    const char *message;
};

TEST_F(Deconvolution, FormulaFailuresEndTheRunWithoutResult) {
    // A zero response gives a row sum of 0, which cannot be divided by. ln(e) fails already on the
    // diagonal, where e = 0. With the same response everywhere all rows of W are equal, so WᵀW has
    // rank one, while the penalty leaves every straight line free; one combination of constant and
    // slope stays undetermined and the matrix is singular.
    const std::vector<FailingRun> cases = {
        {"deconvolution, zero response", 1, "0*e", "Can not normalize W(E)"},
        {"convolution, zero response", 2, "0*e", "Can not normalize W(E)"},
        {"deconvolution, ln of e ≤ 0", 1, "ln(e)", "Can not calculate formula"},
        {"convolution, ln of e ≤ 0", 2, "ln(e)", "Can not calculate formula"},
        {"deconvolution, the same response everywhere", 1, "1+0*e",
         "The deconvolution matrix is singular: increase the regularizer"},
    };
    for (const FailingRun &c : cases) {
        Recorder recorder;
        auto s = spectrum(30, 100, 1, [](double e) { return e; });
        s->Params.ConvDeconv = static_cast<int16_t>(c.kind);
        ASSERT_TRUE(SetFormula(s->Params.responseFormula, c.formula)) << c.name;
        Host host;
        Controls controls;
        EXPECT_FALSE(orven::Run(*s, host, controls)) << c.name;
        EXPECT_EQ(recorder.messages, std::vector<std::string>{c.message}) << c.name;
        EXPECT_EQ(s->MuSource, MuSourceKind::InitialMu) << c.name;
        EXPECT_FALSE(s->DeconvResult) << c.name;
        // Unlike a refused run, these fail after the work has begun, so the caption must be back
        // at Start.
        EXPECT_EQ(controls.caption, "Start") << c.name;
    }
}

TEST_F(Deconvolution, RepeatedRunsActOnThePreviousResultUnlessAskedForTheInitialSpectrum) {
    auto s = spectrum(50, 100, 1, [](double e) { return e > 125 ? 1.0 : 0.0; });
    s->Params.ConvDeconv = 2;
    Host host;
    Controls controls;
    Curve once = ZeroCurve(), twice = ZeroCurve();
    const CompiledFormula &f = s->Params.responseFormula.compiled;
    // The expected curves come from the same Convolve that the run is expected to use, which is
    // why they can be compared for exact equality below.
    ASSERT_TRUE(Convolve(0, 49, 1, f, *s->EnergyRaw, once, *s->InitialMu, nullptr, nullptr));
    ASSERT_TRUE(Convolve(0, 49, 1, f, *s->EnergyRaw, twice, once, nullptr, nullptr));

    ASSERT_TRUE(orven::Run(*s, host, controls));
    EXPECT_EQ(s->HasConvOfDeconv, 2);
    EXPECT_EQ(*s->DeconvResult, once);
    ASSERT_TRUE(orven::Run(*s, host, controls));
    EXPECT_EQ(*s->DeconvResult, twice);
    // With the box for the initial spectrum ticked, the third run must give the single convolution
    // again, not a third one on top of the other two.
    controls.initial = true;
    ASSERT_TRUE(orven::Run(*s, host, controls));
    EXPECT_EQ(*s->DeconvResult, once);
}

TEST_F(Deconvolution, CurrentsModeTurnsTheTwoResultsIntoMu) {
    for (int16_t mode : {1, 2}) {
        // The initial mu is zero everywhere, so a result taken from it instead of from the
        // currents would be noticed.
        auto s = spectrum(50, 100, 1, [](double) { return 0.0; });
        for (int i = 0; i < 50; ++i) {
            (*s->I0)[static_cast<size_t>(i)] = 1000 + 5 * i;
            (*s->I1)[static_cast<size_t>(i)] = 400 + 100 * std::tanh((i - 25) / 4.0);
        }
        s->Params.ModeTF = mode;
        s->Params.ConvDeconv = 2;
        Host host;
        Controls controls;
        controls.currents = true;
        ASSERT_TRUE(orven::Run(*s, host, controls));
        // Choosing the currents makes the run lock the box for the initial spectrum.
        EXPECT_TRUE(controls.locked);
        Curve i0 = ZeroCurve(), i1 = ZeroCurve();
        const CompiledFormula &f = s->Params.responseFormula.compiled;
        ASSERT_TRUE(Convolve(0, 49, mode, f, *s->EnergyRaw, i0, *s->I0, nullptr, nullptr));
        ASSERT_TRUE(Convolve(0, 49, mode, f, *s->EnergyRaw, i1, *s->I1, nullptr, nullptr));
        for (size_t i = 0; i < 50; ++i) {
            // Mode 1 is ln(i0/i1) and mode 2 is i1/i0. The currents are convolved first and
            // combined afterwards; convolving mu itself would give other numbers.
            const double mu = mode == 1 ? std::log(i0[i] / i1[i]) : i1[i] / i0[i];
            EXPECT_NEAR((*s->DeconvResult)[i], mu, 1e-12) << "mode " << mode << " point " << i;
        }
    }
}

TEST_F(Deconvolution, CurrentsModeDeconvolvesConstantCurrentsIntoTheirMu) {
    // The measured mu is set to match the currents: ln(2000/500) = ln 4.
    auto s = spectrum(40, 100, 1, [](double) { return std::log(4.0); });
    (*s->I0).fill(2000);
    (*s->I1).fill(500);
    s->Params.ConvDeconv = 1;
    Host host;
    Controls controls;
    controls.currents = true;
    ASSERT_TRUE(orven::Run(*s, host, controls));
    for (size_t i = 0; i < 40; ++i)
        EXPECT_DOUBLE_EQ((*s->DeconvResult)[i], std::log(4.0));
    // The check convolution of mu is compared with the measured mu, not with the current i1.
    EXPECT_LT(s->ResidualRatio, 1e-20);
}

// Both currents are deconvolved with one response matrix and one decomposition: the result and
// the statistics are those of two separate deconvolutions, i0 and then i1, to the last bit.
TEST_F(Deconvolution, CurrentsModeGivesWhatTwoSeparatePassesGive) {
    for (int16_t mode : {1, 2}) {
        auto s = spectrum(45, 100, 1, [](double) { return 0.0; });
        for (size_t i = 0; i < 45; ++i) {
            (*s->I0)[i] =
                1000 + 5.0 * static_cast<double>(i) + std::sin(0.7 * static_cast<double>(i));
            (*s->I1)[i] = 400 + 100 * std::tanh((static_cast<double>(i) - 22) / 3.0);
        }
        s->Params.ModeTF = mode;
        s->Params.ConvDeconv = 1;
        s->Params.DecRegularizer = 0.03;
        // The copy is taken before either calculation, so both start from the same currents, mode
        // and regularizer.
        auto separate = std::make_unique<Spectrum>(*s);
        separate->DeconvResult.emplace(ZeroCurve());
        separate->DeconvInput.emplace(*separate->I0);
        separate->ConvOfDeconvMu.emplace(ZeroCurve());
        ASSERT_TRUE(Deconvolve(*separate, nullptr, nullptr));
        // The first result has to be copied out, because the second pass writes to the same curve.
        const Curve i0Result = *separate->DeconvResult;
        *separate->DeconvInput = *separate->I1;
        // Passing the result for i0 makes this pass finish with mu built from both currents
        // instead of the deconvolved i1.
        ASSERT_TRUE(Deconvolve(*separate, &i0Result, nullptr));

        Host host;
        Controls controls;
        controls.currents = true;
        ASSERT_TRUE(orven::Run(*s, host, controls)) << "mode " << mode;
        for (int i = 0; i < 45; ++i) {
            const auto k = static_cast<size_t>(i);
            ASSERT_EQ((*s->DeconvResult)[k], (*separate->DeconvResult)[k]) << "point " << i;
            ASSERT_EQ((*s->ConvOfDeconvMu)[k], (*separate->ConvOfDeconvMu)[k]) << "point " << i;
        }
        EXPECT_EQ(s->LogDetG, separate->LogDetG);
        EXPECT_EQ(s->LogEvidence, separate->LogEvidence);
        EXPECT_EQ(s->ResidualRatio, separate->ResidualRatio);
    }
}

// One click on a box: the state before it, and the selection, source of mu and return value
// expected after it.
struct BoxCase {
    const char *name;
    uint8_t present; // HasConvOfDeconv
    int kind;        // the box
    bool checked;
    int16_t convDeconv;
    MuSourceKind source;
    bool recalculate;
};

TEST(DeconvolutionBoxes, SourceOfMuFollowsTheBoxOfThePresentResult) {
    // A recalculation is asked for only when the box belongs to the result that is present. In the
    // third case the convolution box is ticked while a deconvolution is present: the selection
    // becomes 2, but the source of mu stays as it was. With no result at all the source is left
    // alone too.
    const std::vector<BoxCase> cases = {
        {"deconvolution on, its result present", 1, 1, true, 1, MuSourceKind::DeconvResult, true},
        {"deconvolution off, its result present", 1, 1, false, 0, MuSourceKind::InitialMu, true},
        {"convolution on, a deconvolution present", 1, 2, true, 2, MuSourceKind::DeconvResult,
         false},
        {"convolution off, its result present", 2, 2, false, 0, MuSourceKind::InitialMu, true},
        {"deconvolution on, no result", 0, 1, true, 1, MuSourceKind::DeconvResult, false},
    };
    for (const BoxCase &c : cases) {
        Spectrum s;
        s.HasConvOfDeconv = c.present;
        // Set beforehand to the deconvolution result, so the cases that expect InitialMu prove
        // that the call changed it.
        s.MuSource = MuSourceKind::DeconvResult;
        EXPECT_EQ(SelectConvDeconv(s, c.kind, c.checked), c.recalculate) << c.name;
        EXPECT_EQ(s.Params.ConvDeconv, c.convDeconv) << c.name;
        EXPECT_EQ(s.MuSource, c.source) << c.name;
    }
}

TEST_F(Deconvolution, RefusedResponseFormulaClearsTheCompiledFormula) {
    Recorder recorder;
    auto s = spectrum(30, 100, 1, [](double e) { return e; });
    EXPECT_TRUE(AcceptResponseFormula(s->Params, "lor(e,0,E/1000)", mainWindow()));
    EXPECT_EQ(s->Params.responseFormula.text, "lor(e,0,E/1000)");
    EXPECT_TRUE(recorder.messages.empty());

    // The closing bracket is missing, so compilation must fail.
    EXPECT_FALSE(AcceptResponseFormula(s->Params, "gau(e,0", mainWindow()));
    ASSERT_FALSE(recorder.messages.empty());
    EXPECT_EQ(recorder.messages.back(), "Wrong formula format for the response function");
    // A first element of 0 marks an empty compiled formula. The formula accepted before must not
    // remain in force after a refusal.
    EXPECT_EQ(s->Params.responseFormula.compiled[0], 0);
    s->Params.ConvDeconv = 2;
    Host host;
    Controls controls;
    EXPECT_FALSE(orven::Run(*s, host, controls)) << "a run does nothing without a formula";
    EXPECT_TRUE(controls.captions.empty());
    EXPECT_FALSE(s->DeconvResult);
}

TEST_F(Deconvolution, LogDeterminantAgreesWithTheModuleDeterminant) {
    for (int n : {3, 40, 150}) {
        SquareMatrix a = randomMatrix(n, 5 * n), b(n);
        b.copyFrom(a);
        // The module gets its own copy of the matrix, so nothing it does to the rows can affect
        // the determinant computed below.
        const long double det = Lib()._DETERMINANT(static_cast<int16_t>(n), b.rows());
        // A random matrix is practically never singular, so an exact zero at the first size is
        // read as a module without a working determinant. The skip ends the whole test, not just
        // this size.
        if (n == 3 && det == 0)
            GTEST_SKIP() << "the linear-algebra module's determinant is not built yet";
        const LogDeterminant got = *Log10Determinant(a);
        EXPECT_NEAR(static_cast<double>(got.log10Abs),
                    static_cast<double>(std::log10(std::fabs(det))), 1e-9)
            << "n=" << n;
        EXPECT_EQ(got.sign, det < 0 ? -1 : 1) << "n=" << n;
    }
}

} // namespace
