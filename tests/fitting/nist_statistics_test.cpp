// The statistics at the certified parameters of the NIST StRD problems (errors unknown, default
// a priori sizes, absolute steps of 0.001 × the certified standard deviations).
//
// The second differences against an independent computation: the models written out in C++
// and evaluated in extended precision, the curvature of χ² formed from them by the same second
// differences, and the covariance (g/2)⁻¹ from that curvature by elimination. The measured
// curvature must be that curvature, and where it is positive definite the integrated errors must
// be the square roots of that covariance's diagonal. Where the residuals are small and the
// parameters well apart the curvature of χ² is NIST's linearised covariance too, and the
// integrated errors are the certified standard deviations. For Lanczos3 and Thurber the
// one-sided mixed differences are not accurate enough for their near-dependence: the curvature
// is not positive definite, in the independent computation as in the program, and the errors
// then come from the Jacobian, without a message.
//
// The Jacobian's errors s²·(JᵀJ)⁻¹ against the certified standard deviations, which NIST
// computed the same way at the least-squares minimum: at the minimum the refinement reaches from
// the certified values (which for Lanczos1 are too coarse to be its minimum), within 1 % on
// every problem: 6 to 11 digits today, and 3 for Lanczos1, whose data as held in double have a
// minimum sum of squares 0.09 % below the certified one.
#include "nist.h"
#include "nist_models.h"

#include "fitting/errors.h"
#include "fitting/statistics.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace orven::testing {
namespace {

using Real = nist::Real;
using Model = nist::ExtendedModel;

// The curvature of χ² = ν·S(b)/S(b₀) at b₀ by the second differences of the statistics: each
// parameter raised and lowered by its step, each pair lowered together.
class IndependentCurvature {
public:
    IndependentCurvature(const Spectrum &s, const Model &model, int nu) : m_model(model), m_nu(nu) {
        for (const FitParameter &p : *s.Params.FitParameters) {
            m_base.push_back(p.value);
            m_steps.push_back(p.step);
        }
        for (int i = s.Params.WorkFirst; i <= s.Params.WorkLast; ++i) {
            m_x.push_back((*s.Energy)[i]);
            m_y.push_back((*s.Mu)[i]);
        }
        m_fitted = squares(m_base);
        const size_t n = m_base.size();
        m_g.assign(n, std::vector<Real>(n, 0));
        for (size_t i = 0; i < n; ++i)
            m_g[i][i] = (chi2(stepped({i}, true)) + chi2(stepped({i}, false)) - 2 * m_nu) /
                        (lowering(i) * lowering(i));
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j)
                m_g[i][j] = m_g[j][i] = (m_nu + chi2(stepped({i, j}, false)) -
                                         chi2(stepped({i}, false)) - chi2(stepped({j}, false))) /
                                        (lowering(i) * lowering(j));
    }

    const std::vector<std::vector<Real>> &g() const { return m_g; }

    // The diagonal of (g/2)⁻¹ when g is positive definite (Cholesky), nothing otherwise.
    std::optional<std::vector<Real>> covarianceDiagonal() const {
        const size_t n = m_g.size();
        std::vector<std::vector<Real>> l(n, std::vector<Real>(n, 0));
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j <= i; ++j) {
                Real sum = m_g[i][j] / 2;
                for (size_t k = 0; k < j; ++k)
                    sum -= l[i][k] * l[j][k];
                if (i == j) {
                    if (!(sum > 0))
                        return std::nullopt;
                    l[i][i] = std::sqrt(sum);
                } else {
                    l[i][j] = sum / l[j][j];
                }
            }
        // (LLᵀ)⁻¹ has the diagonal Σ_k (L⁻¹)_ki².
        std::vector<Real> diagonal(n, 0);
        for (size_t col = 0; col < n; ++col) {
            std::vector<Real> e(n, 0);
            e[col] = 1;
            for (size_t i = col; i < n; ++i) {
                Real sum = e[i];
                for (size_t k = col; k < i; ++k)
                    sum -= l[i][k] * e[k];
                e[i] = sum / l[i][i];
            }
            for (size_t i = col; i < n; ++i)
                diagonal[col] += e[i] * e[i];
        }
        return diagonal;
    }

private:
    // The base point with the parameters `which` raised or lowered by their steps, the lowered
    // value computed as the program computes it.
    std::vector<Real> stepped(std::vector<size_t> which, bool up) const {
        std::vector<Real> b = m_base;
        for (size_t k : which)
            b[k] = up ? m_base[k] + m_steps[k] : m_base[k] - m_steps[k];
        return b;
    }
    Real lowering(size_t k) const { return (m_base[k] - m_steps[k]) - m_base[k]; }
    Real squares(const std::vector<Real> &b) const {
        Real sum = 0;
        for (size_t i = 0; i < m_x.size(); ++i) {
            const Real r = m_model(b, m_x[i]) - m_y[i];
            sum += r * r;
        }
        return sum;
    }
    Real chi2(const std::vector<Real> &b) const { return m_nu * squares(b) / m_fitted; }

    const Model &m_model;
    Real m_nu;
    std::vector<Real> m_base, m_steps;
    std::vector<double> m_x, m_y;
    Real m_fitted = 0;
    std::vector<std::vector<Real>> m_g;
};

struct Expectation {
    const char *name;
    bool smallResiduals;   ///< NIST's linearised covariance is the curvature's
    bool positiveDefinite; ///< the curvature of χ²
};

void PrintTo(const Expectation &e, std::ostream *os) {
    *os << e.name;
}

// The problem at its certified values with the steps of the second differences.
std::unique_ptr<Spectrum> certifiedSpectrum(const nist::Problem &p) {
    auto s = nist::MakeSpectrum(p, p.certified);
    for (size_t k = 0; k < p.certified.size(); ++k) {
        FitParameter &parameter = (*s->Params.FitParameters)[k];
        parameter.absoluteStep = true;
        parameter.step = 0.001 * p.certifiedDeviation[k];
    }
    return s;
}

class NistStatistics : public FittingTest, public ::testing::WithParamInterface<Expectation> {};

TEST_P(NistStatistics, CurvatureAndIntegratedErrorsAreThoseOfAnIndependentComputation) {
    const Expectation &expected = GetParam();
    const std::optional<nist::Problem> p = nist::Read(expected.name);
    if (!p)
        GTEST_SKIP() << "no NIST data in " << nist::Directory();
    SpectrumList spectra;
    spectra.append(certifiedSpectrum(*p));
    Spectrum &s = spectra.at(0);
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

    // The second differences themselves, as the evaluation measured them first.
    CurvatureTable t(workspace, constraints);
    FittedChi2 fitted;
    ASSERT_TRUE(
        MeasureCurvatures(t, {workspace, constraints, false, statistics.degrees().nu, {}}, fitted));
    const IndependentCurvature independent(s, nist::ExtendedModelOf(expected.name),
                                           statistics.degrees().nu);
    const int n = t.count();
    // The program rounds each fitted value to double before it takes the residual, which is
    // small beside it; over steps of 0.001 σ the differences of χ² keep that rounding at up to
    // some 2e-7 of the curvatures and of the errors.
    for (int i = 1; i <= n; ++i) {
        ASSERT_TRUE(t.entry(i).curvatureValid) << t.entry(i).name;
        for (int j = 1; j <= n; ++j) {
            const Real reference = independent.g()[i - 1][j - 1];
            const Real size =
                std::sqrt(independent.g()[i - 1][i - 1] * independent.g()[j - 1][j - 1]);
            EXPECT_NEAR(t.cell(i, j).curvature / size, static_cast<double>(reference / size), 1e-6)
                << "g_" << t.entry(i).name << t.entry(j).name;
        }
    }

    const std::optional<std::vector<Real>> covariance = independent.covarianceDiagonal();
    ASSERT_EQ(covariance.has_value(), expected.positiveDefinite);
    EXPECT_EQ(CurvaturePositiveDefinite(t), expected.positiveDefinite);
    EXPECT_TRUE(messages.requests.empty()) << messages.texts().front();
    EXPECT_GT(statistics.regularization().determinant, 0);
    EXPECT_EQ(statistics.errorMethodUsed(),
              expected.positiveDefinite ? ErrorMethod::Differences : ErrorMethod::Jacobian);
    EXPECT_EQ(statistics.errorMethodStoodIn(), !expected.positiveDefinite);
    std::string figures;
    for (int k = 1; k <= n; ++k) {
        const StatisticsEntry &e = statistics.table().entry(k);
        if (expected.positiveDefinite) {
            const double reference = static_cast<double>(std::sqrt((*covariance)[k - 1]));
            EXPECT_NEAR(e.deltaIntegrated / reference, 1, 1e-6) << e.name;
        }
        const double deviation = e.deltaIntegrated / p->certifiedDeviation[k - 1] - 1;
        if (expected.smallResiduals) {
            EXPECT_LE(std::abs(deviation), 0.02) << e.name << " against the certified σ";
        }
        char text[64];
        std::snprintf(text, sizeof text, " %s %+.2f%%", e.name.c_str(), 100 * deviation);
        figures += text;
    }
    std::printf("%-9s δ_int / certified σ − 1:%s (%s)\n", expected.name, figures.c_str(),
                statistics.errorMethodNote().c_str());
    RecordProperty("deviations", figures);
}

INSTANTIATE_TEST_SUITE_P(
    Certified, NistStatistics,
    ::testing::Values(Expectation{"Misra1a", true, true}, Expectation{"Misra1b", true, true},
                      Expectation{"Gauss1", true, true}, Expectation{"Gauss2", true, true},
                      Expectation{"Eckerle4", true, true}, Expectation{"DanWood", true, true},
                      Expectation{"BoxBOD", false, true}, Expectation{"Rat43", false, true},
                      Expectation{"MGH09", false, true}, Expectation{"Lanczos3", true, false},
                      Expectation{"Thurber", true, false}),
    [](const ::testing::TestParamInfo<Expectation> &info) { return info.param.name; });

class NistJacobianErrors : public FittingTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(NistJacobianErrors, AreTheCertifiedStandardDeviations) {
    MessageRecorder messages;
    const std::optional<nist::Problem> p = nist::Read(GetParam());
    if (!p)
        GTEST_SKIP() << "no NIST data in " << nist::Directory();
    const nist::Deviations d =
        nist::DeviationsAt(*p, nist::RefinedCertified(*p), ErrorMethod::Jacobian);
    EXPECT_EQ(d.used, ErrorMethod::Jacobian);
    EXPECT_TRUE(d.formed);
    EXPECT_TRUE(messages.requests.empty()) << messages.texts().front();
    ASSERT_EQ(d.ratios.size(), p->certified.size());
    for (size_t k = 0; k < d.ratios.size(); ++k)
        EXPECT_NEAR(d.ratios[k], 1, 0.01) << "b" << k + 1;
    std::printf("%-9s (%s): the Jacobian's σ to %.1f digits\n", p->name.c_str(),
                nist::DifficultyName(p->difficulty), d.smallestDigits);
}

INSTANTIATE_TEST_SUITE_P(Certified, NistJacobianErrors, ::testing::ValuesIn(nist::Names()),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                             return info.param;
                         });

} // namespace
} // namespace orven::testing
