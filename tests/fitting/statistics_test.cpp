// The statistical evaluation at a fitted point: χ² for both error sources, the scaling for
// unknown errors, the curvatures and the errors derived from them, on models whose answers are
// known in closed form.
#include "fitting_fixture.h"
#include "line_data.h"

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
    const CurvatureCell &c = statistics.table().cell(1, 2);
    ASSERT_TRUE(c.defined);
    EXPECT_NEAR(c.correlation, line.sumE / std::sqrt(20 * line.sumE2), 1e-6);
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

// A table of three parameters with curvatures set by hand.
class HandTable : public StatisticsTest {
protected:
    CurvatureTable table(const double (&g)[3][3]) {
        Spectrum &s = makeSpectrum("a+b*E+c");
        AddParameter(s, 'a', 1);
        AddParameter(s, 'b', 2);
        AddParameter(s, 'c', 3);
        workspace.rebuild(s, spectra, nullptr);
        CurvatureTable t(workspace, constraints);
        for (int i = 1; i <= 3; ++i) {
            t.entry(i).curvature = g[i - 1][i - 1];
            t.entry(i).curvatureValid = g[i - 1][i - 1] > 0;
            for (int j = 1; j <= 3; ++j)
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
    EXPECT_TRUE(t.cell(1, 3).defined);
    EXPECT_NEAR(t.cell(3, 1).correlation, 0.5 / 2, 1e-15);
    EXPECT_EQ(t.entry(1).deltaSupreme, UndefinedError);
    EXPECT_EQ(t.entry(2).deltaSupreme, UndefinedError);
    // c pairs well with both: its largest projection is the one with b.
    const double withA = std::sqrt(2 * 4 / (4 * 1 - 0.25));
    const double withB = std::sqrt(2 * 9 / (9 * 1 - 0.09));
    EXPECT_NEAR(t.entry(3).deltaSupreme, std::max(withA, withB), 1e-12);
    EXPECT_NEAR(t.entry(3).deltaIndependent, std::sqrt(2.0), 1e-15);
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
