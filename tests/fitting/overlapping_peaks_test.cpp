// Two overlapping Gaussian peaks, a common pre-edge fit: centres 6 eV apart (8977 and 8983 eV),
// widths 3 and 4 eV, areas 2 and 1.5, on 400 points 0.1 eV apart, with a fixed noise sequence of
// 0.3 % of the peak height (fixtures/overlapping_peaks.dat). Its parameters are correlated up to
// 0.997: the one-sided mixed second differences of χ² at the fit are not positive definite, and
// the fit used to end without error bars ("Negative det |g|…"). The errors now come from the
// Jacobian, with no message, and agree with s²·(JᵀJ)⁻¹ computed independently: NumPy's
// Gauss–Newton from the true peaks on the values read back from the fixture (six iterations to
// steps below 1e-15), then s² = RSS/ν and the covariance with the analytic Jacobian of the
// normalised Gaussians.
#include "fitting/refinement.h"
#include "fitting/statistics.h"

#include "fitting_fixture.h"

#include <fstream>
#include <map>
#include <sstream>

using namespace orven;
using namespace orven::testing;

namespace {

// In the letter order c, d, m, n, p, s of "gau(E,m,p)*c+gau(E,n,s)*d".
const double Optimum[] = {1.996790209905, 1.501878245889, 8977.003508693,
                          8982.988669024, 3.003848919249, 4.014604008872};
const double Deviation[] = {0.018220760625, 0.01838118826, 0.013713517634,
                            0.050633710995, 0.00683424586, 0.023919591357};
constexpr double ResidualSquares = 0.0003737403345144432;

class OverlappingPeaks : public FittingTest {
protected:
    void SetUp() override {
        FittingTest::SetUp();
        std::ifstream in(ORVEN_SOURCE_DIR "/tests/fitting/fixtures/overlapping_peaks.dat");
        std::string line;
        std::getline(in, line); // the title
        std::vector<double> energies;
        std::map<double, double> mu;
        double e = 0, y = 0;
        while (in >> e >> y) {
            energies.push_back(e);
            mu[e] = y;
        }
        ASSERT_EQ(energies.size(), 400u);
        spectra.append(FitSpectrum(
            energies, [&mu](double energy) { return mu.at(energy); }, "gau(E,m,p)*c+gau(E,n,s)*d"));
        Spectrum &s = spectra.at(0);
        // A start some way off, with absolute steps for the centres.
        AddParameter(s, 'c', 1.6);
        AddParameter(s, 'd', 1.8);
        AddParameter(s, 'm', 8976.2, 0.5, true);
        AddParameter(s, 'n', 8983.9, 0.5, true);
        AddParameter(s, 'p', 3.5);
        AddParameter(s, 's', 3.4);
    }

    /// The statistics as orven-batch --fit forms them: errors unknown, no regularisation.
    bool evaluate(Statistics &statistics) {
        Spectrum &s = spectra.at(0);
        statistics.open(workspace, constraints);
        statistics.refresh(workspace, constraints, "");
        return statistics.evaluate({s, spectra, workspace, constraints, nullptr, "0", {}});
    }

    SpectrumList spectra;
    FittingHost host;
    FitWorkspace workspace;
    ConstraintSet constraints;
};

} // namespace

TEST_F(OverlappingPeaks, TheRefinedFitGivesTheJacobiansErrorBarsWithoutAMessage) {
    MessageRecorder messages;
    Spectrum &s = spectra.at(0);
    RefinementOutcome refinement;
    EXPECT_EQ(RunMinimiser({s, spectra, host, workspace, constraints, 0, true, &refinement}),
              FitOutcome::Converged);
    EXPECT_TRUE(refinement.kept);
    // The optimum is flat along the correlated directions: the fit meets it to a thousandth of
    // the errors.
    for (size_t k = 0; k < s.Params.FitParameters->size(); ++k)
        EXPECT_NEAR((*s.Params.FitParameters)[k].value, Optimum[k], 1e-3 * Deviation[k]) << k;

    Statistics statistics;
    ASSERT_TRUE(evaluate(statistics));
    EXPECT_TRUE(messages.requests.empty()) << messages.texts().front();
    EXPECT_EQ(statistics.errorMethodUsed(), ErrorMethod::Jacobian);
    EXPECT_TRUE(statistics.errorMethodStoodIn());
    EXPECT_EQ(statistics.errorMethodNote(),
              "errors from the Jacobian: the second differences of chi2 are not positive definite");
    const CurvatureTable &t = statistics.table();
    for (int k = 1; k <= t.count(); ++k) {
        const StatisticsEntry &e = t.entry(k);
        EXPECT_NEAR(e.deltaIntegrated / Deviation[k - 1], 1, 0.03) << e.name;
        EXPECT_NEAR(static_cast<double>(
                        (*s.Params.FitParameters)[static_cast<size_t>(k - 1)].errorIntegrated) /
                        Deviation[k - 1],
                    1, 0.03)
            << e.name << " as the parameter keeps it";
    }
    EXPECT_TRUE(t.cell(1, 2).defined);
    EXPECT_NEAR(t.cell(1, 2).correlation, -0.997, 0.001) << "c and d";
}

TEST_F(OverlappingPeaks, TheJacobianChosenAgreesWithTheIndependentCovariance) {
    // At NumPy's optimum itself the figures agree to the accuracy of the central differences.
    Spectrum &s = spectra.at(0);
    for (size_t k = 0; k < s.Params.FitParameters->size(); ++k)
        (*s.Params.FitParameters)[k].value = Optimum[k];
    workspace.rebuild(s, spectra, nullptr);
    StatisticsSettings settings;
    settings.errorMethod = ErrorMethod::Jacobian;
    Statistics statistics(settings);
    MessageRecorder messages;
    ASSERT_TRUE(evaluate(statistics));
    EXPECT_TRUE(messages.requests.empty());
    EXPECT_EQ(statistics.errorMethodUsed(), ErrorMethod::Jacobian);
    EXPECT_FALSE(statistics.errorMethodStoodIn());
    EXPECT_EQ(statistics.errorMethodNote(), "errors from the Jacobian");
    double squares = 0;
    for (int i = s.Params.WorkFirst; i <= s.Params.WorkLast; ++i)
        squares += std::pow((*s.FitCurve)[i] - (*s.Mu)[i], 2);
    EXPECT_NEAR(squares / ResidualSquares, 1, 1e-9);
    for (int k = 1; k <= statistics.table().count(); ++k)
        EXPECT_NEAR(statistics.table().entry(k).deltaIntegrated / Deviation[k - 1], 1, 1e-5)
            << statistics.table().entry(k).name;
}
