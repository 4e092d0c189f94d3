/*
 * Checks how a fit workspace turns parameter values into fit curves and measures of their quality.
 * A test puts a spectrum in the list, adds parameters and rebuilds the workspace, which gives each
 * parameter a row and each vertex a column of values. Evaluating a vertex then writes the fit and
 * its derivatives into the spectrum and stores R, and χ² when a function is set, for that vertex.
 * Rebuilding has to follow changes to the parameter list, whereas several other settings are read
 * afresh by each evaluation. The spectrum list, the workspace and the message recorder are shared
 * by the steps of one test.
 */
#include "fitting/workspace.h"

#include "fitting/reference.h"
#include "fitting_fixture.h"

#include "platform/progress.h"

#include <algorithm>
#include <cmath>

using namespace orven;
using namespace orven::testing;

class Workspace : public FittingTest {
protected:
    /// Makes the spectrum the fitted one (spectrum 1) and rebuilds the workspace on it.
    Spectrum &fitted(std::unique_ptr<Spectrum> s) {
        // The list takes ownership, and the reference returned is to the spectrum inside it. Tests
        // add their parameters through that reference first and call rebuild() afterwards, because
        // the rows are made from the parameters present at that moment.
        spectra.append(std::move(s));
        return spectra.at(spectra.count() - 1);
    }
    void rebuild(Spectrum &s) { workspace.rebuild(s, spectra, nullptr); }

    SpectrumList spectra;
    FitWorkspace workspace;
    MessageRecorder messages;
};

TEST_F(Workspace, RowsFollowTheParametersInLetterOrder) {
    Spectrum &s = fitted(FitSpectrum(
        EvenEnergies(1, 1, 10), [](double) { return 1; }, "a+c+b"));
    // Added as c then a, yet a must get row 1. The formula also names b, but without a parameter
    // it has no row.
    AddParameter(s, 'c', 3, 0.5, true);
    AddParameter(s, 'a', 1, 2);
    rebuild(s);
    ASSERT_EQ(workspace.count(), 2);
    EXPECT_EQ(workspace.letter(1), 'a');
    EXPECT_EQ(workspace.letter(2), 'c');
    EXPECT_EQ(workspace.value(2, 0), 3);
    EXPECT_EQ(workspace.parameterStep(2), 0.5);
    EXPECT_TRUE(workspace.absoluteStep(2));
    EXPECT_FALSE(workspace.absoluteStep(1));
    EXPECT_EQ(workspace.rowOf('c'), 2);
    // Rows count from 1, so 0 can mean that a letter has no row; a character that is no letter
    // gets the same answer.
    EXPECT_EQ(workspace.rowOf('b'), 0);
    EXPECT_EQ(workspace.rowOf('#'), 0);
}

TEST_F(Workspace, EvaluationComputesTheFitItsDerivativesAndR) {
    // fit = a·E², compared with mu = E² + 1 over points 2 … 17.
    Spectrum &s = fitted(FitSpectrum(
        EvenEnergies(0, 0.5, 20), [](double e) { return e * e + 1; }, "a*E^2"));
    // Both ends belong to the working range, and points count from 0, so 16 points take part.
    s.Params.WorkFirst = 2;
    s.Params.WorkLast = 17;
    AddParameter(s, 'a', 2);
    rebuild(s);
    // Only vertex 3 gets a = 1; the parameter itself says 2. With a = 1 the fit is E² and misses
    // mu by exactly 1 at every point, which makes the sum of squares 16.
    workspace.setValue(1, 3, 1);
    ASSERT_TRUE(workspace.evaluate(3)) << "vertex 3 holds a = 1";
    const Curve &e = *s.Energy, &fit = *s.FitCurve, &d1 = *s.FitDerCurve, &d2 = *s.FitDer2Curve;
    double squares = 0, norm = 0;
    for (int i = 2; i <= 17; ++i) {
        EXPECT_DOUBLE_EQ(fit[i], e[i] * e[i]) << i;
        squares += 1;
        norm += std::pow(e[i] * e[i] + 1, 2);
    }
    EXPECT_EQ(fit[1], 0) << "allocated zero-filled, written over the working range only";
    EXPECT_EQ(fit[18], 0);
    // R is a percentage: the root of the squared misses over the squared measured values, times
    // 100, both summed over the working range only.
    EXPECT_NEAR(workspace.R(3), 100 * std::sqrt(squares / norm), 1e-12);
    EXPECT_EQ(workspace.R(0), 0) << "only the evaluated vertex changes";
    // Central differences are exact for a parabola but need a neighbour on both sides. The two end
    // points of the range therefore copy the derivative next to them.
    for (int i = 3; i <= 16; ++i)
        EXPECT_NEAR(d1[i], 2 * e[i], 1e-12) << i;
    EXPECT_EQ(d1[2], d1[3]);
    EXPECT_EQ(d1[17], d1[16]);
    // Each differentiation narrows the checked range by one more point at both ends, and the
    // second derivative is set to zero at the ends themselves.
    for (int i = 4; i <= 15; ++i)
        EXPECT_NEAR(d2[i], 2, 1e-9) << i;
    EXPECT_EQ(d2[2], 0);
    EXPECT_EQ(d2[17], 0);
    EXPECT_TRUE(s.FitDone);
}

TEST_F(Workspace, ZeroSpectrumGivesThePlainSumOfSquares) {
    Spectrum &s = fitted(FitSpectrum(
        EvenEnergies(0, 1, 5), [](double) { return 0; }, "a"));
    AddParameter(s, 'a', 3);
    rebuild(s);
    ASSERT_TRUE(workspace.evaluate(0));
    // With mu zero everywhere the norm is zero and cannot be divided by. R is then the bare sum,
    // five points of 3² = 45, without root or percentage.
    EXPECT_DOUBLE_EQ(workspace.R(0), 5 * 9);
}

TEST_F(Workspace, TheComparedPairIsTheFirstVisibleCurve) {
    // mu = E², so mu' = 2E and mu'' = 2 where the central differences are exact; fit = a·E³.
    Spectrum &s = fitted(FitSpectrum(
        EvenEnergies(1, 1, 30), [](double e) { return e * e; }, "a*E^3"));
    // The measured derivatives are filled in by hand, so that each of the three pairs has its own
    // known data and R tells which pair was compared.
    for (int i = 0; i < 30; ++i) {
        const double e = (*s.Energy)[i];
        (*s.MuDer)[i] = 2 * e;
        (*s.MuDer2)[i] = 2;
    }
    AddParameter(s, 'a', 1);
    struct Case {
        bool mu, der, der2;
        const Owned<Curve> Spectrum::*measured;
        const Owned<Curve> Spectrum::*fit;
    };
    // Each row hides one more curve, in the order mu, first derivative, second derivative. When
    // none is visible the comparison goes back to mu and the fit itself.
    const Case cases[] = {
        {true, true, true, &Spectrum::Mu, &Spectrum::FitCurve},
        {false, true, true, &Spectrum::MuDer, &Spectrum::FitDerCurve},
        {false, false, true, &Spectrum::MuDer2, &Spectrum::FitDer2Curve},
        {false, false, false, &Spectrum::Mu, &Spectrum::FitCurve},
    };
    for (const Case &c : cases) {
        s.Params.vis_mu = c.mu;
        s.Params.vis_muDer = c.der;
        s.Params.vis_muDer2 = c.der2;
        rebuild(s);
        ASSERT_TRUE(workspace.evaluate(0));
        const Curve &y = *(s.*c.measured), &f = *(s.*c.fit);
        double squares = 0, norm = 0;
        for (int i = 0; i < 30; ++i) {
            squares += (f[i] - y[i]) * (f[i] - y[i]);
            norm += y[i] * y[i];
        }
        EXPECT_DOUBLE_EQ(workspace.R(0), 100 * std::sqrt(squares / norm))
            << c.mu << c.der << c.der2;
    }
}

TEST_F(Workspace, DerivativesOfTheFitAreSmoothedAsThoseOfMu) {
    Spectrum &s = fitted(FitSpectrum(
        EvenEnergies(0, 1, 40), [](double) { return 1; }, "lstep(E,19.5)"));
    rebuild(s);
    ASSERT_TRUE(workspace.evaluate(0));
    // A copy is needed, as the next evaluation overwrites the derivative curve in place.
    const Curve rough = *s.FitDerCurve;
    // There is no rebuild after this change: the smoothing setting is read at each evaluation.
    s.Params.SmoothMuDer = 3;
    ASSERT_TRUE(workspace.evaluate(0));
    // The fit drops from 1 to 0 between points 19 and 20, so the central difference at 19 is (0 −
    // 1)/2. Point 16 lies too far from the step to see it unsmoothed, so a negative value there
    // can only come from the smoothing.
    EXPECT_EQ(rough[19], -0.5) << "the step at 19.5 gives -1/2 at its neighbours";
    EXPECT_GT((*s.FitDerCurve)[19], -0.5) << "smoothed: the dip is spread out";
    EXPECT_LT((*s.FitDerCurve)[16], 0);
}

TEST_F(Workspace, NormalizationOfTheFitFollowsItsOwnKind) {
    // fit = 3E on E = 1 … 10: its maximum is 30, its value at E = 5 is 15, its mean over
    // 7 … 9 is 24. The fit's kind is FitNormalize, whatever kind the spectrum's Normalize
    // names; a spectrum that is not normalized (Normalize < 1) leaves its fit as it is.
    struct Row {
        int16_t normalize, fitNormalize;
        double divisor;
    };
    // The first three rows divide by what the fit's kind names: 3 takes the maximum, 2 the value
    // at E = 5. The next two have a spectrum kind below 1, the last two a fit kind below 1, and
    // either is enough to leave the fit undivided.
    for (const Row row : {Row{3, 3, 30}, Row{3, 2, 15}, Row{2, 3, 30}, Row{-1, 1, 1}, Row{-3, 3, 1},
                          Row{1, -3, 1}, Row{3, 0, 1}}) {
        // Every row appends another spectrum to the list, and the rebuild moves the workspace on
        // to the newest one.
        Spectrum &s = fitted(FitSpectrum(
            EvenEnergies(1, 1, 10), [](double e) { return e / 10; }, "a*E"));
        AddParameter(s, 'a', 3);
        s.Params.Normalize = row.normalize;
        s.Params.FitNormalize = row.fitNormalize;
        s.Params.NormalizeAtE = 5;
        s.Params.NormalizePostBegE = 7;
        s.Params.NormalizePostEndE = 9;
        rebuild(s);
        ASSERT_TRUE(workspace.evaluate(0));
        for (int i = 0; i < 10; ++i)
            EXPECT_DOUBLE_EQ((*s.FitCurve)[i], 3 * (*s.Energy)[i] / row.divisor)
                << row.normalize << " " << row.fitNormalize << " at " << i;
        // Dividing by 30 turns 3E into E/10, which is mu itself, so R vanishes. The divisor 15
        // gives E/5 and would not.
        if (row.divisor == 30) {
            EXPECT_NEAR(workspace.R(0), 0, 1e-12);
        }
    }
}

TEST_F(Workspace, ConvolutionKeepsAConstantAndWidensAPeak) {
    Spectrum &s = fitted(FitSpectrum(
        EvenEnergies(0, 0.5, 81), [](double) { return 1; }, "a"));
    AddParameter(s, 'a', 2);
    s.Params.FitConv = 1;
    // The small e of the response is the distance between two energies, unlike the capital E of
    // the fitting formula, so a Gaussian centred on 0 spreads each point evenly to both sides.
    SetFormula(s.Params.fitResponseFormula, "gau(e,0,1)");
    rebuild(s);
    ASSERT_TRUE(workspace.evaluate(0));
    for (int i = 0; i <= 80; ++i)
        EXPECT_NEAR((*s.FitCurve)[i], 2, 1e-12) << "normalised rows keep a constant, " << i;

    SetFormula(s.Params.fittingFormula, "gau(E,20,a)");
    (*s.Params.FitParameters)[0].value = 0.5;
    // The width was changed in the parameter itself, and the vertices take it over only through a
    // rebuild.
    rebuild(s);
    ASSERT_TRUE(workspace.evaluate(0));
    // Point 40 is E = 20, the centre of the peak. Widths add in squares: √(0.5² + 1²) ≈ 1.12, so
    // the height falls from about 0.80 to about 0.36, between the two bounds of 0.3 and 0.40.
    const double peak = (*s.FitCurve)[40];
    EXPECT_LT(peak, 0.5 * (1 / (0.5 * std::sqrt(2 * M_PI)))) << "widened to about 1.1";
    EXPECT_GT(peak, 0.3);

    // Switching the convolution off needs no rebuild; the next evaluation gives the bare peak
    // again.
    s.Params.FitConv = 0;
    ASSERT_TRUE(workspace.evaluate(0));
    EXPECT_NEAR((*s.FitCurve)[40], 1 / (0.5 * std::sqrt(2 * M_PI)), 1e-12);
}

namespace {

// Counts the rows of response matrices made, which report progress "constructing matrix" to the
// fit's window, and stops a making when asked to.
class MatrixRows {
public:
    // Both handlers capture this object, so it has to stay in place while evaluations run. What
    // the setters return is kept and installed again by the destructor, which stops the handlers
    // from outliving the counter.
    MatrixRows() {
        m_sink = platform::SetProgressSink([this](Window, int code, int, int total) {
            if (code == platform::ProgressMatrix) {
                ++rows;
                this->total = total;
            }
        });
        m_poller = platform::SetStopPoller([this](Window) { return stop; });
    }
    ~MatrixRows() {
        platform::SetProgressSink(m_sink);
        platform::SetStopPoller(m_poller);
    }
    // The address of a static gives a non-null handle that stays the same for the whole run. It
    // only identifies the fit's window to the handlers; there is no real window behind it.
    static Window window() {
        static int anchor;
        return reinterpret_cast<Window>(&anchor);
    }
    int rows = 0, total = 0;
    bool stop = false;

private:
    platform::ProgressSink m_sink;
    platform::StopPoller m_poller;
};

// The convolution of `y` over energies e[first … last] with a Gaussian of `sigma`, summed
// directly: R(e_i − e_j)·w_j normalised over each row.
double convolvedAt(const Curve &e, const Curve &y, int first, int last, int i, double sigma) {
    double sum = 0, norm = 0;
    for (int j = first; j <= last; ++j) {
        // The weight of a point is the distance between its neighbours, and at an end of the range
        // the point stands in for the missing one. With the energies of the test below and first =
        // 5, point 5 gets 106.36 − 105.25 = 1.11 and point 6 gets 107.49 − 105.25 = 2.24. The half
        // of the trapezoid rule and the Gaussian's prefactor are left out because they cancel in
        // sum / norm.
        const double w = e[std::min(j + 1, last)] - e[std::max(j - 1, first)];
        const double x = (e[i] - e[j]) / sigma;
        const double k = std::exp(-x * x / 2) * w;
        sum += k * y[j];
        norm += k;
    }
    return sum / norm;
}

} // namespace

// The response does not depend on the parameters: its matrix is made once for a fit, and again
// only when the response or the points change; every evaluation convolves its own fit.
TEST_F(Workspace, TheResponseMatrixIsMadeOncePerFitAndEveryFitIsConvolved) {
    std::vector<double> energies;
    for (int i = 0; i < 60; ++i)
        energies.push_back(100 + i + 0.01 * i * i); // uneven, so that the weights matter
    Spectrum &s = fitted(FitSpectrum(
        energies, [](double) { return 1; }, "gau(E,m,2)"));
    s.Params.WorkFirst = 5;
    s.Params.WorkLast = 50;
    AddParameter(s, 'm', 120);
    s.Params.FitConv = 1;
    SetFormula(s.Params.fitResponseFormula, "gau(e,0,3)");
    MatrixRows made;
    workspace.rebuild(s, spectra, MatrixRows::window());
    for (int vertex = 0; vertex < 3; ++vertex) {
        workspace.setValue(1, vertex, 110 + 10 * vertex);
        ASSERT_TRUE(workspace.evaluate(vertex));
        // The expected peak is calculated apart from the workspace and is filled only over the
        // working range, since points outside it must add nothing to the convolution.
        Curve peak = ZeroCurve();
        for (int i = 5; i <= 50; ++i)
            peak[i] = std::exp(-std::pow(((*s.Energy)[i] - (110 + 10 * vertex)) / 2, 2) / 2) /
                      (2 * std::sqrt(2 * M_PI));
        // Both ends of the range are among the points, where the sum is cut off on one side and
        // the normalisation matters most.
        for (int i : {5, 20, 33, 50})
            EXPECT_NEAR((*s.FitCurve)[i], convolvedAt(*s.Energy, peak, 5, 50, i, 3), 1e-14)
                << "vertex " << vertex << ", point " << i;
    }
    EXPECT_EQ(made.rows, 46) << "one matrix of the 46 points for the three evaluations";
    EXPECT_EQ(made.total, 46);

    // Three changes follow, each with its own evaluation and no rebuild, so the evaluation itself
    // has to notice that the matrix no longer fits. The last matrix has 36 rows, for points 5 to
    // 40.
    SetFormula(s.Params.fitResponseFormula, "gau(e,0,4)");
    ASSERT_TRUE(workspace.evaluate(0));
    (*s.Energy)[30] += 0.25;
    ASSERT_TRUE(workspace.evaluate(0));
    s.Params.WorkLast = 40;
    ASSERT_TRUE(workspace.evaluate(0));
    EXPECT_EQ(made.rows, 46 + 46 + 46 + 36) << "a new response, new energies, a new range";
    // Vertex 0 still holds m = 110. The result must show the wider response, the moved energy and
    // the shorter range together, so a matrix kept from an earlier step would be noticed.
    Curve peak = ZeroCurve();
    for (int i = 5; i <= 40; ++i)
        peak[i] =
            std::exp(-std::pow(((*s.Energy)[i] - 110) / 2, 2) / 2) / (2 * std::sqrt(2 * M_PI));
    for (int i : {5, 30, 40})
        EXPECT_NEAR((*s.FitCurve)[i], convolvedAt(*s.Energy, peak, 5, 40, i, 4), 1e-14) << i;
}

TEST_F(Workspace, AStopWhileTheResponseMatrixIsMadeEndsTheEvaluation) {
    Spectrum &s = fitted(FitSpectrum(
        EvenEnergies(0, 0.5, 81), [](double) { return 1; }, "a"));
    AddParameter(s, 'a', 2);
    s.Params.FitConv = 1;
    SetFormula(s.Params.fitResponseFormula, "gau(e,0,1)");
    MatrixRows made;
    workspace.rebuild(s, spectra, MatrixRows::window());
    // Set after the rebuild, so the stop meets the evaluation while it makes the matrix.
    made.stop = true;
    EXPECT_FALSE(workspace.evaluate(0));
    EXPECT_TRUE(messages.requests.empty()) << "a stop is no error";
    made.stop = false;
    ASSERT_TRUE(workspace.evaluate(0)) << "the next evaluation makes the matrix";
    // The constant comes through unchanged, which a matrix left half made by the stopped
    // evaluation would not give.
    EXPECT_NEAR((*s.FitCurve)[40], 2, 1e-12);
}

TEST_F(Workspace, FailedConvolutionFailsTheEvaluationButTheFitIsJudged) {
    Spectrum &s = fitted(FitSpectrum(
        EvenEnergies(0, 1, 10), [](double) { return 1; }, "a"));
    AddParameter(s, 'a', 2);
    s.Params.FitConv = 1;
    // The response is also needed at distance 0, from a point to itself, where the logarithm has
    // no value.
    SetFormula(s.Params.fitResponseFormula, "ln(e)");
    rebuild(s);
    EXPECT_FALSE(workspace.evaluate(0));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Can not calculate formula"});
    // The fit of 2 misses mu = 1 by 1 at all ten points, so R = 100·√(10/10). A false result
    // therefore does not mean that nothing changed: R and FitDone are set all the same.
    EXPECT_DOUBLE_EQ(workspace.R(0), 100) << "R of the unconvolved fit";
    EXPECT_TRUE(s.FitDone);
}

TEST_F(Workspace, GuardTestsTheFittingFormulaNotTheCorrectionFormula) {
    Spectrum &s = fitted(FitSpectrum(
        EvenEnergies(0, 1, 10), [](double) { return 1; }, "a"));
    AddParameter(s, 'a', 1);
    s.Params.correctionFormula = Formula{};
    rebuild(s);
    EXPECT_TRUE(workspace.evaluate(0)) << "no correction formula is needed";
    s.Params.fittingFormula = Formula{};
    SetFormula(s.Params.correctionFormula, "1");
    // Cleared by hand so that the last check shows whether the failed evaluation set it again.
    s.FitDone = false;
    EXPECT_FALSE(workspace.evaluate(0));
    EXPECT_TRUE(messages.requests.empty()) << "fails silently";
    EXPECT_FALSE(s.FitDone);
}

TEST_F(Workspace, FormulaThatCannotBeCalculatedFailsWithItsMessage) {
    Spectrum &s = fitted(FitSpectrum(
        EvenEnergies(0, 1, 10), [](double) { return 1; }, "ln(a*E)"));
    // With a = −1 the logarithm's argument is zero or negative at all the energies.
    AddParameter(s, 'a', -1);
    rebuild(s);
    EXPECT_FALSE(workspace.evaluate(0));
    ASSERT_EQ(messages.texts(), std::vector<std::string>{"Can not calculate the fitting formula"});
    EXPECT_EQ(messages.requests[0].caption, "Error");
}

TEST_F(Workspace, ReferencedSpectrumIsShiftedAndFadesBelowItsFirstEnergy) {
    Spectrum &s = fitted(FitSpectrum(
        EvenEnergies(0, 1, 60), [](double) { return 1; }, "2*r"));
    // Spectrum 2: a straight line over 10 … 50 eV; shifted by 5 eV it starts at 15 eV.
    spectra.append(FitSpectrum(
        EvenEnergies(10, 0.5, 81), [](double e) { return e - 5; }, "1"));
    // For a parameter that refers to a spectrum the value is an energy shift, here 5 eV. The
    // reference counts from 1, so 2 is the spectrum just appended.
    FitParameter &r = AddParameter(s, 'r', 5);
    r.referencedSpectrum = 2;
    rebuild(s);
    ASSERT_TRUE(workspace.evaluate(0));
    const Curve &fit = *s.FitCurve;
    // Shifting E − 5 by 5 eV gives E − 10, doubled by the formula: at 16 eV the fit is 12. Points
    // 11 to 15, between the tail and the line, are not compared.
    for (int i = 16; i <= 55; ++i)
        EXPECT_NEAR(fit[i], 2 * (i - 10), 1e-9) << "mu₂(E − 5), " << i;
    for (int i = 0; i <= 10; ++i)
        EXPECT_NEAR(fit[i], 0, 1e-6) << "the zero tail below 15 eV, " << i;
    // The interpolated values fill a full curve's length, not just the 60 points of the spectrum.
    EXPECT_EQ((*s.Params.FitParameters)[0].interpolation.size(), static_cast<size_t>(CurveSize));
}

TEST_F(Workspace, ReferenceToAMissingSpectrumIsClearedWithItsMessage) {
    Spectrum &s = fitted(FitSpectrum(
        EvenEnergies(0, 1, 10), [](double) { return 1; }, "r"));
    FitParameter &r = AddParameter(s, 'r', 0);
    // The list holds one spectrum, so number 3 does not exist. The evaluation that finds this also
    // resets the reference, which is why the same call succeeds the second time.
    r.referencedSpectrum = 3;
    rebuild(s);
    EXPECT_FALSE(workspace.evaluate(0));
    ASSERT_EQ(messages.texts(), std::vector<std::string>{"Reference to not existent spectrum"});
    EXPECT_EQ(messages.requests[0].caption, "Fit error");
    EXPECT_EQ(r.referencedSpectrum, 0);
    EXPECT_FALSE(r.valueSet);
    EXPECT_TRUE(workspace.evaluate(0)) << "next time the parameter is a plain value";
}

TEST_F(Workspace, Chi2FunctionSeesTheComparedPairAndDrawingKeepsRAndChi2) {
    Spectrum &s = fitted(FitSpectrum(
        EvenEnergies(0, 1, 10), [](double) { return 1; }, "a"));
    s.Params.WorkFirst = 2;
    s.Params.WorkLast = 6;
    AddParameter(s, 'a', 3);
    rebuild(s);
    workspace.setChi2Function([](const ComparedCurves &c) {
        double sum = 0;
        for (int i = c.range.first; i <= c.range.last; ++i)
            sum += (c.fit[i] - c.measured[i]) * (c.fit[i] - c.measured[i]);
        return sum;
    });
    ASSERT_TRUE(workspace.evaluate(0));
    // The range 2 to 6 has five points, each missing by 3 − 1 = 2, so χ² is 5·4 = 20.
    EXPECT_DOUBLE_EQ(workspace.chi2(0), 5 * 4);
    const double r = workspace.R(0);
    // With a = 1 the fit meets mu exactly and an evaluation would bring R and χ² to 0. That both
    // keep their earlier values shows that drawing only rewrites the curves.
    workspace.setValue(1, 0, 1);
    ASSERT_TRUE(workspace.drawVertex(0));
    EXPECT_EQ((*s.FitCurve)[4], 1) << "the curves follow the drawn vertex";
    EXPECT_EQ(workspace.R(0), r);
    EXPECT_EQ(workspace.chi2(0), 20);
}

TEST_F(Workspace, StoreAndCopyVertices) {
    Spectrum &s = fitted(FitSpectrum(
        EvenEnergies(0, 1, 10), [](double) { return 1; }, "a+b"));
    AddParameter(s, 'a', 1);
    AddParameter(s, 'b', 2);
    rebuild(s);
    workspace.setValue(1, 4, 10);
    workspace.setValue(2, 4, 20);
    // The source comes first, the destination second. Vertex 0 began with the parameters' own 1
    // and 2, and it is vertex 0 that storeVertex() then writes back into the spectrum.
    workspace.copyVertex(4, 0);
    EXPECT_EQ(workspace.value(1, 0), 10);
    EXPECT_EQ(workspace.value(2, 0), 20);
    workspace.storeVertex(0);
    EXPECT_EQ(ParameterValue(s, 'a'), 10);
    EXPECT_EQ(ParameterValue(s, 'b'), 20);
}
