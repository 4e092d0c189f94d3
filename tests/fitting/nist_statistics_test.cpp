// The statistics at the certified parameters of the NIST StRD problems (errors unknown, default
// a priori sizes, absolute steps of 0.001 × the certified standard deviations): the integrated
// errors against the certified standard deviations. Where the residuals are small and the
// parameters well apart the curvature of χ² is NIST's linearised covariance; where the residuals
// are large (BoxBOD, Rat43, MGH09) or the parameters nearly dependent (Lanczos3, Thurber) the two
// differ, and the bound is the deviation found, so that a change shows. For Lanczos3 and Thurber
// the one-sided mixed differences are not accurate enough for their near-dependence: the
// measured curvature matrix is not positive definite (as an independent computation of the
// same differences also finds), so only some integrated errors exist and the negative
// determinant is reported.
#include "nist.h"

#include "fitting/statistics.h"

#include <cstdio>

namespace orven::testing {
namespace {

struct Expectation {
    const char *name;
    double largestDeviation; ///< of δ_int / certified σ − 1 where δ_int is defined
    bool positiveDefinite;   ///< the measured curvature matrix
};

class NistStatistics : public FittingTest, public ::testing::WithParamInterface<Expectation> {};

TEST_P(NistStatistics, IntegratedErrorsAreTheCertifiedDeviations) {
    const Expectation &expected = GetParam();
    const std::optional<NistProblem> p = ReadNist(expected.name);
    if (!p)
        GTEST_SKIP() << "no NIST data in " << NistDirectory();
    SpectrumList spectra;
    spectra.append(NistSpectrum(*p, p->certified));
    Spectrum &s = spectra.at(0);
    for (size_t k = 0; k < p->certified.size(); ++k) {
        FitParameter &parameter = (*s.Params.FitParameters)[k];
        parameter.absoluteStep = true;
        parameter.step = 0.001 * p->certifiedDeviation[k];
    }
    FitWorkspace workspace;
    ConstraintSet constraints;
    workspace.rebuild(s, spectra, nullptr);
    Statistics statistics;
    statistics.open(workspace, constraints);
    statistics.refresh(workspace, constraints, "");
    MessageRecorder messages;
    ASSERT_TRUE(statistics.evaluate({s, spectra, workspace, constraints, nullptr, "0", {}}));
    EXPECT_DOUBLE_EQ(statistics.shownChi2(), statistics.degrees().nu);
    ASSERT_TRUE(statistics.regularization().done);
    if (expected.positiveDefinite) {
        EXPECT_GT(statistics.regularization().determinant, 0);
        EXPECT_TRUE(messages.requests.empty());
    } else {
        EXPECT_LT(statistics.regularization().determinant, 0);
        ASSERT_EQ(messages.requests.size(), 1u);
        EXPECT_EQ(messages.requests[0].text,
                  "Negative det |g|, you should continue fitting or increase regularizer");
    }

    std::string figures;
    double largest = 0;
    for (size_t k = 0; k < p->certified.size(); ++k) {
        const StatisticsEntry &e = statistics.table().entry(static_cast<int>(k) + 1);
        if (expected.positiveDefinite) {
            ASSERT_GT(e.deltaIntegrated, 0) << e.name;
        }
        if (e.deltaIntegrated <= 0) {
            figures += " " + e.name + " undefined";
            continue;
        }
        const double deviation = e.deltaIntegrated / p->certifiedDeviation[k] - 1;
        largest = std::max(largest, std::abs(deviation));
        char text[64];
        std::snprintf(text, sizeof text, " %s %+.2f%%", e.name.c_str(), 100 * deviation);
        figures += text;
    }
    std::printf("%-9s δ_int / certified σ − 1:%s\n", expected.name, figures.c_str());
    RecordProperty("deviations", figures);
    EXPECT_LE(largest, expected.largestDeviation) << figures;
}

INSTANTIATE_TEST_SUITE_P(
    Certified, NistStatistics,
    ::testing::Values(Expectation{"Misra1a", 0.02, true}, Expectation{"Misra1b", 0.02, true},
                      Expectation{"Gauss1", 0.02, true}, Expectation{"Gauss2", 0.02, true},
                      Expectation{"Eckerle4", 0.02, true}, Expectation{"DanWood", 0.02, true},
                      Expectation{"BoxBOD", 0.13, true}, Expectation{"Rat43", 0.08, true},
                      Expectation{"MGH09", 0.22, true}, Expectation{"Lanczos3", 2, false},
                      Expectation{"Thurber", 2, false}),
    [](const ::testing::TestParamInfo<Expectation> &info) { return info.param.name; });

} // namespace
} // namespace orven::testing
