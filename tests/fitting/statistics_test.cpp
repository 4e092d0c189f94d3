// The statistical evaluation at a fitted point: χ² for both error sources, the scaling for
// unknown errors, the curvatures and the errors derived from them, on models whose answers are
// known in closed form.
#include "fitting_fixture.h"
#include "line_data.h"

#include "fitting/corrfile.h"
#include "fitting/distributions.h"
#include "fitting/errors.h"
#include "fitting/statistics.h"
#include "fitting/stattexts.h"
#include "spectra/numbers.h"

#include <cmath>
#include <fstream>

namespace orven::testing {
namespace {

// One spectrum with a fitting formula and its parameters, the workspace and the constraints.
class StatisticsTest : public FittingTest {
protected:
    Spectrum &makeSpectrum(const std::string &formula,
                           const std::function<double(double)> &f = LineData) {
        spectra.append(FitSpectrum(LineEnergies(), f, formula));
        return spectra.at(spectra.count() - 1);
    }

    bool evaluate(const std::string &regularizer = "0") {
        Spectrum &s = spectra.at(0);
        workspace.rebuild(s, spectra, nullptr);
        statistics.open(workspace, constraints);
        statistics.refresh(workspace, constraints, equalErrorText);
        return statistics.evaluate({s, spectra, workspace, constraints, nullptr, regularizer, {}});
    }

    const StatisticsEntry &entry(int row) const { return statistics.table().entry(row); }

    SpectrumList spectra;
    FitWorkspace workspace;
    ConstraintSet constraints;
    Statistics statistics;
    std::string equalErrorText;
};

TEST(VertexChi2, FormsBothErrorSources) {
    Curve measured{}, fit{};
    const double r[] = {0.1, -0.2, 0.3, 0.4};
    for (int i = 0; i < 4; ++i) {
        measured[i + 2] = 5;
        fit[i + 2] = 5 + r[i];
    }
    const ComparedCurves curves{measured, fit, IndexSpan{2, 5}};
    const double squares = 0.01 + 0.04 + 0.09 + 0.16;

    Chi2Rule rule;
    rule.points = 4;
    rule.sigma = 0.1;
    EXPECT_DOUBLE_EQ(VertexChi2(curves, rule), squares);
    rule.errorsKnown = true;
    EXPECT_DOUBLE_EQ(VertexChi2(curves, rule), squares / 0.01);
    // N of the last refresh over the points of the range.
    rule.points = 8;
    EXPECT_DOUBLE_EQ(VertexChi2(curves, rule), 2 * squares / 0.01);

    auto errors = std::make_shared<Curve>();
    errors->fill(0);
    (*errors)[2] = 0.1;
    (*errors)[3] = 0.2;
    (*errors)[4] = -1; // not positive: the plain squared residual
    (*errors)[5] = 0.4;
    rule.source = ErrorSource::File;
    rule.pointErrors = errors;
    rule.points = 4;
    EXPECT_NEAR(VertexChi2(curves, rule), 1 + 1 + 0.09 + 1, 1e-12);
}

TEST_F(StatisticsTest, Chi2AtTheFittedPointIsNuWithUnknownErrors) {
    const LineFit line = LeastSquaresLine();
    Spectrum &s = makeSpectrum("a+b*E");
    AddParameter(s, 'a', line.a + 0.05, 1e-3, true); // not even at the minimum
    AddParameter(s, 'b', line.b, 1e-3, true);
    ASSERT_TRUE(evaluate());
    EXPECT_EQ(statistics.degrees().points, 20);
    EXPECT_EQ(statistics.degrees().nu, 18);
    EXPECT_DOUBLE_EQ(statistics.shownChi2(), 18);
    EXPECT_DOUBLE_EQ(statistics.fitted().scaled, 18);
    EXPECT_EQ(Chi2Text(statistics.shownChi2()), "18.00000000");
    // Known errors show the raw value.
    statistics.settings().errorsKnown = true;
    equalErrorText = "0.5";
    ASSERT_TRUE(evaluate());
    const double rss = line.rss + 20 * 0.05 * 0.05;
    EXPECT_NEAR(statistics.shownChi2(), rss / 0.25, 1e-9);
}

TEST_F(StatisticsTest, ErrorsOfAStraightLineAreTheLeastSquaresErrors) {
    const LineFit line = LeastSquaresLine();
    Spectrum &s = makeSpectrum("a+b*E");
    AddParameter(s, 'a', line.a, 1e-3, true);
    AddParameter(s, 'b', line.b, 2, false); // a relative step of 2 %
    ASSERT_TRUE(evaluate());
    ASSERT_TRUE(entry(1).curvatureValid);
    ASSERT_TRUE(entry(2).curvatureValid);
    // χ² = ν·S/S₀ is exactly quadratic: g = 2ν/S₀ · JᵀJ.
    const double scale = 2 * 18 / line.rss;
    EXPECT_NEAR(entry(1).curvature / (scale * 20), 1, 1e-6);
    EXPECT_NEAR(entry(2).curvature / (scale * line.sumE2), 1, 1e-6);
    EXPECT_NEAR(statistics.table().cell(1, 2).curvature / (scale * line.sumE), 1, 1e-6);
    EXPECT_EQ(statistics.table().cell(2, 1).curvature, statistics.table().cell(1, 2).curvature);

    EXPECT_NEAR(entry(1).deltaIndependent, std::sqrt(2 / (scale * 20)), 1e-6 * line.sa);
    EXPECT_NEAR(entry(1).deltaIntegrated / line.sa, 1, 1e-6);
    EXPECT_NEAR(entry(2).deltaIntegrated / line.sb, 1, 1e-6);
    // With two parameters the supreme projection is the integrated error.
    EXPECT_NEAR(entry(1).deltaSupreme / line.sa, 1, 1e-6);
    EXPECT_NEAR(entry(2).deltaSupreme / line.sb, 1, 1e-6);
    // The least-squares covariance of a and b is −s²·ΣE / (n·ΣE² − (ΣE)²): the estimates
    // compete, their correlation is −ΣE / √(n·ΣE²).
    const CurvatureCell &c = statistics.table().cell(1, 2);
    ASSERT_TRUE(c.defined);
    EXPECT_NEAR(c.correlation, -line.sumE / std::sqrt(20 * line.sumE2), 1e-6);
    EXPECT_EQ(statistics.table().cell(2, 2).correlation, 1);
    // The number of parameters the data determine.
    EXPECT_NEAR(statistics.regularization().trace, 2, 1e-6);
    // The errors go into the parameters.
    const FitParameter &a = (*s.Params.FitParameters)[0];
    EXPECT_EQ(a.errorIntegrated, entry(1).deltaIntegrated);
    EXPECT_EQ(a.errorIndependent, entry(1).deltaIndependent);
    EXPECT_EQ(a.errorSupreme, entry(1).deltaSupreme);
    // The evaluation leaves the curves at the fitted point.
    EXPECT_NEAR((*s.FitCurve)[5], line.a + 5 * line.b, 1e-9);
}

TEST_F(StatisticsTest, CorrelationsAreThoseOfTheLeastSquaresCovariance) {
    // A quadratic on E = 0 … 19: the correlations of its least-squares estimates, from
    // (JᵀJ)⁻¹ with J = [1, E, E²] as numpy computes them.
    struct Pair {
        int i, j;
        double correlation;
    };
    const Pair expected[] = {
        {1, 2, -0.8399248395985288}, {1, 3, 0.7064873270324411}, {2, 3, -0.9653255313715737}};
    Spectrum &s = makeSpectrum("a+b*E+c*E^2");
    AddParameter(s, 'a', 1, 1e-3, true);
    AddParameter(s, 'b', 2, 1e-3, true);
    AddParameter(s, 'c', 0, 1e-4, true);
    ASSERT_TRUE(evaluate());
    const CurvatureTable &t = statistics.table();
    const std::string file = CorrelationFileText(t);
    for (const Pair &p : expected) {
        ASSERT_TRUE(t.cell(p.i, p.j).defined) << p.i << p.j;
        EXPECT_NEAR(t.cell(p.i, p.j).correlation, p.correlation, 1e-6) << p.i << p.j;
        EXPECT_EQ(t.cell(p.j, p.i).correlation, t.cell(p.i, p.j).correlation);
        // The correlation-matrix file writes the same coefficients.
        EXPECT_NE(file.find("\t" + ScientificText(p.correlation, 12)), std::string::npos)
            << p.correlation;
    }
}

TEST_F(StatisticsTest, DefaultAprioriSizesLeaveNoTraceOfTheRegularization) {
    const LineFit line = LeastSquaresLine();
    Spectrum &s = makeSpectrum("a+b*E");
    AddParameter(s, 'a', line.a, 1e-3, true);
    AddParameter(s, 'b', line.b, 1e-3, true);
    ASSERT_TRUE(evaluate("1e6"));
    EXPECT_FALSE(statistics.regularization().chosen);
    EXPECT_EQ(statistics.regularization().constant, 1e6);
    EXPECT_NEAR(entry(1).deltaIntegrated / line.sa, 1, 1e-6);
    EXPECT_NEAR(entry(2).deltaIntegrated / line.sb, 1, 1e-6);
    // An unreadable constant asks for the most probable one, which ticks the box.
    ASSERT_TRUE(evaluate("many"));
    EXPECT_TRUE(statistics.regularization().chosen);
    EXPECT_TRUE(statistics.settings().mostProbable);
    EXPECT_EQ(statistics.settings().regularizer, statistics.regularization().constant);
    EXPECT_NEAR(entry(1).deltaIntegrated / line.sa, 1, 1e-6);
}

TEST_F(StatisticsTest, AParameterWithNoEffectLeavesItsErrorsUndefined) {
    const LineFit line = LeastSquaresLine();
    Spectrum &s = makeSpectrum("a+b*E");
    AddParameter(s, 'a', line.a, 1e-3, true);
    AddParameter(s, 'b', line.b, 1e-3, true);
    AddParameter(s, 'c', 3, 1, false); // the formula ignores c
    ASSERT_TRUE(evaluate());
    EXPECT_FALSE(entry(3).curvatureValid);
    EXPECT_LE(entry(3).curvature, 0);
    EXPECT_EQ(entry(3).deltaIndependent, UndefinedError);
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(entry(row).deltaSupreme, UndefinedError) << row;
        EXPECT_EQ(entry(row).deltaIntegrated, UndefinedError) << row;
        EXPECT_FALSE(statistics.table().cell(row, 3).defined) << row;
    }
    // The others keep their independent errors and their correlation.
    EXPECT_GT(entry(1).deltaIndependent, 0);
    EXPECT_GT(entry(2).deltaIndependent, 0);
    EXPECT_TRUE(statistics.table().cell(1, 2).defined);
    EXPECT_FALSE(statistics.regularization().done);
    EXPECT_EQ(ErrorText(entry(3).deltaIndependent), "00000000");
}

TEST_F(StatisticsTest, AParameterFixedByAConstraintIsLeftOut) {
    const LineFit line = LeastSquaresLine();
    Spectrum &s = makeSpectrum("a+b*E+0*c");
    AddParameter(s, 'a', line.a, 1e-3, true);
    AddParameter(s, 'b', line.b, 1e-3, true);
    AddParameter(s, 'c', 2, 1, false);
    ASSERT_TRUE(constraints.accept("c=2\r\n", nullptr));
    ASSERT_TRUE(evaluate());
    EXPECT_EQ(statistics.degrees().parameters, 2);
    EXPECT_EQ(statistics.degrees().nu, 18);
    EXPECT_EQ(entry(3).curvature, -1);
    EXPECT_EQ(entry(3).deltaIntegrated, UndefinedError);
    EXPECT_EQ(entry(3).deltaSupreme, UndefinedError);
    // The two free parameters are evaluated as without c.
    EXPECT_NEAR(entry(1).deltaIntegrated / line.sa, 1, 1e-6);
    EXPECT_NEAR(entry(2).deltaSupreme / line.sb, 1, 1e-6);
}

// A table of parameters a, b, … with curvatures set by hand.
class HandTable : public StatisticsTest {
protected:
    template <size_t N> CurvatureTable table(const double (&g)[N][N]) {
        std::string formula = "a*E";
        for (size_t k = 1; k < N; ++k)
            formula += std::string("+") + static_cast<char>('a' + k);
        Spectrum &s = makeSpectrum(formula);
        for (size_t k = 0; k < N; ++k)
            AddParameter(s, static_cast<char>('a' + k), static_cast<double>(k + 1));
        workspace.rebuild(s, spectra, nullptr);
        CurvatureTable t(workspace, constraints);
        for (int i = 1; i <= static_cast<int>(N); ++i) {
            t.entry(i).curvature = g[i - 1][i - 1];
            t.entry(i).curvatureValid = g[i - 1][i - 1] > 0;
            for (int j = 1; j <= static_cast<int>(N); ++j)
                t.cell(i, j).curvature = g[i - 1][j - 1];
        }
        return t;
    }
};

TEST_F(HandTable, NearlyDependentPairsHaveNoCorrelation) {
    // g_ab² / (g_aa·g_bb) = 0.99995: 1 − that is below 1e-4.
    const double gab = std::sqrt(0.99995 * 4 * 9);
    const double g[3][3] = {{4, gab, 0.5}, {gab, 9, 0.3}, {0.5, 0.3, 1}};
    CurvatureTable t = table(g);
    ASSERT_TRUE(IndependentErrors(t));
    EXPECT_FALSE(t.cell(1, 2).defined);
    EXPECT_FALSE(t.cell(2, 1).defined);
    EXPECT_EQ(CorrelationText(t.cell(1, 2)), "-----");
    // With a and b so nearly dependent g is not positive definite (an eigenvalue of −5e-4):
    // the estimates have no covariance, so no pair has a correlation.
    EXPECT_FALSE(t.cell(1, 3).defined);
    EXPECT_FALSE(t.cell(2, 3).defined);
    EXPECT_TRUE(t.cell(3, 3).defined);
    EXPECT_EQ(t.entry(1).deltaSupreme, UndefinedError);
    EXPECT_EQ(t.entry(2).deltaSupreme, UndefinedError);
    // c pairs well with both: its largest projection is the one with b.
    const double withA = std::sqrt(2 * 4 / (4 * 1 - 0.25));
    const double withB = std::sqrt(2 * 9 / (9 * 1 - 0.09));
    EXPECT_NEAR(t.entry(3).deltaSupreme, std::max(withA, withB), 1e-12);
    EXPECT_NEAR(t.entry(3).deltaIndependent, std::sqrt(2.0), 1e-15);
}

TEST_F(HandTable, CorrelationsNormaliseTheCovarianceOfTheEstimates) {
    // r_ij = C_ij / √(C_ii·C_jj) with C = (g/2)⁻¹, from numpy; the pairwise −g_ij / √(g_ii·g_jj)
    // would give −0.2, 0.4 and −0.7.
    const double g[3][3] = {{4, 1.2, -0.8}, {1.2, 9, 2.1}, {-0.8, 2.1, 1}};
    CurvatureTable t = table(g);
    ASSERT_TRUE(IndependentErrors(t));
    EXPECT_NEAR(t.cell(1, 2).correlation, -0.7333587976225688, 1e-12);
    EXPECT_NEAR(t.cell(1, 3).correlation, 0.7717436331412897, 1e-12);
    EXPECT_NEAR(t.cell(2, 3).correlation, -0.8685990362153791, 1e-12);
    EXPECT_EQ(t.cell(3, 2).correlation, t.cell(2, 3).correlation);
    EXPECT_EQ(t.cell(2, 2).correlation, 1);
}

TEST_F(HandTable, LargeRegularizationKeepsTheDigitsOfTheOtherParameters) {
    // g/2 = 10⁶·JᵀJ for a cubic on E = 0, 0.1, … 1.9, and an a priori size of 0.01 on one
    // parameter with c = 1.78e17, which pins it: the others keep the errors of the cubic with
    // that one fixed, and the data determine 3 parameters. The figures are A⁻¹ in exact rational
    // arithmetic (Python fractions), for each parameter pinned in turn.
    struct Row {
        int pinned;
        double errors[4];
    };
    const Row rows[] = {{0,
                         {2.370227315699885e-11, 0.002020220622442107, 0.0032173881503716932,
                          0.0012224258121083054}},
                        {1,
                         {0.00043184801257372844, 2.370227315699886e-11, 0.0011734613506936694,
                          0.0006374761854639327}},
                        {2,
                         {0.0005538292210853484, 0.0009449505306579799, 2.370227315699886e-11,
                          0.00026081012069452305}},
                        {3,
                         {0.0006089164316876503, 0.0014854807289650994, 0.00075472235475288,
                          2.3702273156998857e-11}}};
    double g[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double moment = 0;
            for (int k = 0; k < 20; ++k)
                moment += std::pow(k / 10.0, i + j);
            g[i][j] = 2e6 * moment;
        }
    for (const Row &row : rows) {
        CurvatureTable t = table(g);
        ASSERT_TRUE(IndependentErrors(t));
        std::vector<double> sizes(4, 2e20);
        sizes[static_cast<size_t>(row.pinned)] = 0.01;
        RegularizationRequest request;
        request.constant = 1.78e17;
        const RegularizationOutcome out = IntegratedErrors(t, sizes, request);
        ASSERT_TRUE(out.done);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(t.entry(k + 1).deltaIntegrated / row.errors[k], 1, 1e-8)
                << "pinned " << row.pinned << ", parameter " << k;
        EXPECT_NEAR(out.trace, 3, 1e-8) << "pinned " << row.pinned;
    }
}

TEST_F(HandTable, AMostProbableConstantBeyondTheScanIsNoResult) {
    // With the default sizes on three parameters and more the score c^(F/2 − 1) / √det A
    // rises over every constant searched (up to 1e29): there is no most probable constant.
    const double g[3][3] = {{2, 0, 0}, {0, 20, 0}, {0, 0, 200}};
    CurvatureTable t = table(g);
    ASSERT_TRUE(IndependentErrors(t));
    MessageRecorder recorder;
    RegularizationRequest request; // edit 729 unreadable: the constant is to be chosen
    const RegularizationOutcome out = IntegratedErrors(t, {2e20, 2e20, 2e20}, request);
    EXPECT_FALSE(out.done);
    EXPECT_FALSE(out.chosen);
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(t.entry(k).deltaIntegrated, UndefinedError) << k;
    ASSERT_EQ(recorder.requests.size(), 1u);
    EXPECT_EQ(recorder.requests[0].caption, "Error");
    EXPECT_EQ(recorder.requests[0].text, "Cannot find the most probable regularizer");
}

TEST_F(HandTable, AMostProbableConstantWithATraceTheParametersCannotHaveIsNoResult) {
    // g/2 has the eigenvalues 2.5, −0.5 and −0.5: the score of A = g/2 + c·I grows without
    // bound as c comes down to 0.5, and there tr(A⁻¹·g/2) is far below 0, where for a positive
    // semi-definite g it lies between 0 and the 3 parameters.
    const double g[3][3] = {{1, 2, 2}, {2, 1, 2}, {2, 2, 1}};
    CurvatureTable t = table(g);
    ASSERT_TRUE(IndependentErrors(t));
    MessageRecorder recorder;
    RegularizationRequest request;
    request.mostProbable = true;
    const RegularizationOutcome out = IntegratedErrors(t, {1, 1, 1}, request);
    EXPECT_FALSE(out.done);
    EXPECT_EQ(t.entry(1).deltaIntegrated, UndefinedError);
    ASSERT_EQ(recorder.requests.size(), 1u);
    EXPECT_EQ(recorder.requests[0].text, "Cannot find the most probable regularizer");
}

TEST_F(HandTable, RegularizationAddsThePriorToTheDiagonal) {
    const double g[3][3] = {{4, 1, 0}, {1, 2, 0}, {0, 0, 8}};
    CurvatureTable t = table(g);
    ASSERT_TRUE(IndependentErrors(t));
    RegularizationRequest request;
    request.constant = 3;
    const std::vector<double> sizes = {1, 0, 2}; // b without a prior
    const RegularizationOutcome out = IntegratedErrors(t, sizes, request);
    ASSERT_TRUE(out.done);
    EXPECT_FALSE(out.chosen);
    // A = g/2 + 3·diag(1, 0, 1/4) = [[5, 0.5, 0], [0.5, 1, 0], [0, 0, 4.75]].
    const double det2 = 5 * 1 - 0.25;
    EXPECT_NEAR(t.entry(1).deltaIntegrated, std::sqrt(1 / det2), 1e-12);
    EXPECT_NEAR(t.entry(2).deltaIntegrated, std::sqrt(5 / det2), 1e-12);
    EXPECT_NEAR(t.entry(3).deltaIntegrated, std::sqrt(1 / 4.75), 1e-12);
    EXPECT_NEAR(static_cast<double>(out.determinant), det2 * 4.75, 1e-9);
    // tr(A⁻¹·g/2) = tr(I − A⁻¹·cD)
    const double trace = 3 - (3 * 1 / det2) - 3 * 0.25 / 4.75;
    EXPECT_NEAR(out.trace, trace, 1e-12);
}

TEST_F(HandTable, TheMostProbableConstantMaximisesTheEvidence) {
    // Independent parameters: g/2 = diag(λ), prior weights w = 1/s²; the score
    // √c / √Π(λ_k + c·w_k) is largest where 1/c = Σ w_k / (λ_k + c·w_k).
    const double g[3][3] = {{2, 0, 0}, {0, 20, 0}, {0, 0, 200}};
    CurvatureTable t = table(g);
    ASSERT_TRUE(IndependentErrors(t));
    const std::vector<double> sizes = {1, 0.5, 0.1};
    const double lambda[] = {1, 10, 100}, w[] = {1, 4, 100};
    double lo = 1e-3, hi = 1e6;
    for (int k = 0; k < 200; ++k) {
        const double c = std::sqrt(lo * hi);
        double sum = 0;
        for (int m = 0; m < 3; ++m)
            sum += w[m] / (lambda[m] + c * w[m]);
        (1 / c > sum ? lo : hi) = c;
    }
    RegularizationRequest request; // edit 729 unreadable: the constant is chosen
    const RegularizationOutcome out = IntegratedErrors(t, sizes, request);
    ASSERT_TRUE(out.done);
    EXPECT_TRUE(out.chosen);
    EXPECT_NEAR(out.constant / lo, 1, 2e-3);
    EXPECT_NEAR(t.entry(1).deltaIntegrated, 1 / std::sqrt(lambda[0] + out.constant * w[0]), 1e-12);
}

TEST_F(HandTable, APositiveDefiniteMatrixOverManyDecadesKeepsItsDeterminant) {
    // g_ij = 2·ρ_ij·s_i·s_j with the scales 1e-12, 1 and 1e12 and correlations ρ whose
    // determinant is 0.0155: det(g/2) = 0.0155 · Π s_k².
    const double rho[3][3] = {{1, 0.9, 0.8}, {0.9, 1, 0.95}, {0.8, 0.95, 1}};
    const double scale[3] = {1e-12, 1, 1e12};
    double g[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            g[i][j] = 2 * rho[i][j] * scale[i] * scale[j];
    CurvatureTable t = table(g);
    ASSERT_TRUE(IndependentErrors(t));
    MessageRecorder recorder;
    RegularizationRequest request;
    request.constant = 0;
    const RegularizationOutcome out = IntegratedErrors(t, {2e20, 2e20, 2e20}, request);
    ASSERT_TRUE(out.done);
    EXPECT_NEAR(static_cast<double>(out.determinant) / 0.0155, 1, 1e-9);
    EXPECT_TRUE(recorder.requests.empty());
}

TEST_F(HandTable, ANegativeDeterminantIsReported) {
    // Every pair is a proper ellipse, the three together are not.
    const double g[3][3] = {{2, 1.8, -1.8}, {1.8, 2, 1.8}, {-1.8, 1.8, 2}};
    MessageRecorder recorder;
    for (ErrorKind kind : {ErrorKind::Integrated, ErrorKind::Independent}) {
        CurvatureTable t = table(g);
        ASSERT_TRUE(IndependentErrors(t));
        RegularizationRequest request;
        request.constant = 0;
        request.kind = kind;
        const RegularizationOutcome out = IntegratedErrors(t, {2e20, 2e20, 2e20}, request);
        EXPECT_LT(out.determinant, 0);
    }
    ASSERT_EQ(recorder.requests.size(), 2u);
    EXPECT_EQ(recorder.requests[0].caption, "Error");
    EXPECT_EQ(recorder.texts(),
              (std::vector<std::string>{
                  "Negative det |g|, you should continue fitting or increase regularizer",
                  "Negative det |g|, you should continue fitting"}));
}

TEST_F(StatisticsTest, CopyDeltasGivesOneEntryPerParameter) {
    const LineFit line = LeastSquaresLine();
    Spectrum &s = makeSpectrum("a+b*E+0*c");
    AddParameter(s, 'a', line.a, 1e-3, true);
    AddParameter(s, 'b', line.b, 1e-3, true);
    AddParameter(s, 'c', 0.25, 1, false); // no effect: its error stays undefined
    ASSERT_TRUE(evaluate());
    const std::string text = CopyDeltasText(statistics.table(), ErrorKind::Independent);
    const std::string expected = "a=" + ScientificText(line.a, 13) + "\xC2\xB1" +
                                 ScientificText(entry(1).deltaIndependent, 12) +
                                 "\tb=" + ScientificText(line.b, 13) + "\xC2\xB1" +
                                 ScientificText(entry(2).deltaIndependent, 12) +
                                 "\tc=2.5000e-1\xC2\xB1"
                                 "00000000\r\n";
    EXPECT_EQ(text, expected);
}

TEST_F(StatisticsTest, Chi2NeedsAKnownErrorOtherThanZero) {
    Spectrum &s = makeSpectrum("a+b*E");
    AddParameter(s, 'a', 1);
    workspace.rebuild(s, spectra, nullptr);
    statistics.settings().errorsKnown = true;
    statistics.refresh(workspace, constraints, "0");
    EXPECT_FALSE(statistics.chi2Defined());
    EXPECT_EQ(statistics.shownChi2(), -1);
    EXPECT_EQ(Chi2Text(statistics.shownChi2()), "");
    statistics.refresh(workspace, constraints, "x");
    EXPECT_FALSE(statistics.chi2Defined());
    statistics.refresh(workspace, constraints, "2e-2");
    EXPECT_TRUE(statistics.chi2Defined());
    EXPECT_EQ(statistics.settings().equalError, 2e-2);
    EXPECT_NEAR(statistics.criticalChi2(), CriticalChi2(19, 0.632), 1e-12);
}

TEST_F(StatisticsTest, UnknownErrorsNeedDegreesOfFreedom) {
    spectra.append(FitSpectrum({1, 2}, LineData, "a+b*E"));
    Spectrum &s = spectra.at(0);
    AddParameter(s, 'a', 1);
    AddParameter(s, 'b', 2);
    workspace.rebuild(s, spectra, nullptr);
    statistics.settings().errorsKnown = true;
    statistics.refresh(workspace, constraints, "1");
    EXPECT_EQ(statistics.degrees().nu, 0);
    MessageRecorder recorder;
    EXPECT_FALSE(statistics.chooseUnknownErrors(nullptr));
    EXPECT_TRUE(statistics.settings().errorsKnown);
    ASSERT_EQ(recorder.requests.size(), 1u);
    EXPECT_EQ(recorder.requests[0].caption, "Error");
    EXPECT_EQ(recorder.requests[0].text, "Must be known since nu<0");
}

TEST_F(StatisticsTest, UnknownErrorsWithoutDegreesOfFreedomAreNotEvaluated) {
    // Four points and four parameters: with unknown errors χ² would be scaled to ν = 0.
    spectra.append(FitSpectrum({1, 2, 3, 4}, LineData, "a+b*E+c*E^2+d*E^3"));
    Spectrum &s = spectra.at(0);
    for (char letter : {'a', 'b', 'c', 'd'})
        AddParameter(s, letter, 1, 1e-3, true);
    const double before = (*s.Params.FitParameters)[0].errorIndependent;
    ASSERT_FALSE(statistics.settings().errorsKnown);
    MessageRecorder recorder;
    EXPECT_FALSE(evaluate());
    EXPECT_EQ(statistics.degrees().nu, 0);
    ASSERT_EQ(recorder.requests.size(), 1u);
    EXPECT_EQ(recorder.requests[0].caption, "Error");
    EXPECT_EQ(recorder.requests[0].text, "Must be known since nu<0");
    for (int row = 1; row <= 4; ++row) {
        EXPECT_EQ(entry(row).deltaIndependent, UndefinedError) << row;
        EXPECT_FALSE(entry(row).curvatureValid) << row;
    }
    EXPECT_EQ((*s.Params.FitParameters)[0].errorIndependent, before);
    // With a known error the same fit is evaluated.
    statistics.settings().errorsKnown = true;
    equalErrorText = "0.01";
    recorder.requests.clear();
    EXPECT_TRUE(evaluate());
    EXPECT_TRUE(recorder.requests.empty());
    EXPECT_GT(entry(1).deltaIndependent, 0);
}

TEST_F(StatisticsTest, TheErrorsFileIsInterpolatedOntoTheEnergies) {
    Spectrum &s = makeSpectrum("a+b*E");
    s.Params.WorkFirst = 2;
    s.Params.WorkLast = 17;
    // Pairs on a straight line, a line that is no pair, and a last pair without a line end.
    TempSettings file("energy  error\r\n0 0.1\r\n10\t0.2\r\nno numbers here\r\n\r\n19 0.29");
    ASSERT_TRUE(statistics.chooseErrorsFile(file.path, s, nullptr));
    EXPECT_EQ(statistics.settings().errorSource, ErrorSource::File);
    EXPECT_EQ(statistics.settings().errorsFile, file.path);
    const Curve &e = statistics.pointErrors();
    EXPECT_EQ(e[1], 0);
    EXPECT_EQ(e[18], 0);
    for (int i = 2; i <= 17; ++i)
        EXPECT_NEAR(e[i], 0.1 + 0.01 * i, 1e-12) << i;
}

TEST_F(StatisticsTest, AMissingErrorsFileSwitchesToEqualErrors) {
    Spectrum &s = makeSpectrum("a+b*E");
    statistics.settings().errorSource = ErrorSource::File;
    MessageRecorder recorder;
    EXPECT_FALSE(statistics.chooseErrorsFile("/nonexistent/errors.dat", s, nullptr));
    EXPECT_EQ(statistics.settings().errorSource, ErrorSource::Equal);
    EXPECT_EQ(statistics.settings().errorsFile, "none");
    ASSERT_EQ(recorder.requests.size(), 1u);
    EXPECT_EQ(recorder.requests[0].caption, "Error");
    EXPECT_EQ(recorder.requests[0].text, "Cannot find file \"/nonexistent/errors.dat\"");
}

TEST(Chi2Colour, FollowsTheCriticalValueForKnownErrors) {
    EXPECT_EQ(Chi2ColourOf(true, 5, 6), Chi2Colour::Green);
    EXPECT_EQ(Chi2ColourOf(true, 6, 6), Chi2Colour::Green);
    EXPECT_EQ(Chi2ColourOf(true, 6.1, 6), Chi2Colour::Red);
    EXPECT_EQ(Chi2ColourOf(false, 60, 6), Chi2Colour::Default);
    EXPECT_EQ(Chi2ColourOf(true, -1, 6), Chi2Colour::Default);
}

TEST(AprioriLine, ShowsAndReadsTheSize) {
    StatisticsEntry e;
    e.name = "m";
    EXPECT_EQ(AprioriLine(e, 2e20), "m: 2.00e+20");
    EXPECT_EQ(AprioriSizeOf("m: -3.5e2"), 350);
    EXPECT_EQ(AprioriSizeOf("m: 0.25"), 0.25);
    EXPECT_FALSE(AprioriSizeOf("m 3"));
    EXPECT_FALSE(AprioriSizeOf("m: big"));
}

} // namespace
} // namespace orven::testing
