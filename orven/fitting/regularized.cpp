#include "fitting/regularized.h"

#include "fitting/host.h"
#include "fitting/symmetric.h"
#include "spectra/numbers.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace orven {
namespace {

// The start of the search for the most probable constant, its coarse scan and its refinement.
constexpr double SearchStart = 0.1;
constexpr double SearchFallback = 100;
constexpr double SearchFactor = 10;
constexpr int CoarseSteps = 30;
constexpr int RefinementPasses = 5;
constexpr int RefinementSteps = 10;
// tr(A⁻¹·g/2) lies between 0 and the number of parameters when g is positive semi-definite;
// this much beyond is rounding.
constexpr double TraceRounding = 1e-9;

bool plausibleTrace(double trace, int parameters) {
    return trace >= -TraceRounding * parameters && trace <= parameters * (1 + TraceRounding);
}

const char *const NoMostProbable = "Cannot find the most probable regularizer";

// The diagonal of A⁻¹ (the squares of δ_int) for the free parameters in row order, and
// tr(A⁻¹·g/2).
struct Integrated {
    std::vector<double> variances;
    double trace = 0;
};

class Regularizer {
public:
    Regularizer(CurvatureTable &table, const std::vector<double> &sizes) : m_table(table) {
        for (int row = 1; row <= table.count(); ++row)
            if (table.entry(row).isFree())
                m_rows.push_back(row);
        m_half = SquareMatrix(order());
        for (int k = 0; k < order(); ++k) {
            const double s = sizes[static_cast<size_t>(m_rows[static_cast<size_t>(k)] - 1)];
            m_prior.push_back(s != 0 ? 1 / (s * s) : 0);
            for (int l = 0; l < order(); ++l)
                m_half[k][l] =
                    table.cell(m_rows[static_cast<size_t>(k)], m_rows[static_cast<size_t>(l)])
                        .curvature /
                    2;
        }
    }

    int order() const { return static_cast<int>(m_rows.size()); }

    SquareMatrix regularized(double c) const {
        SquareMatrix a(order());
        a.copyFrom(m_half);
        for (int k = 0; k < order(); ++k)
            a[k][k] += c * m_prior[static_cast<size_t>(k)];
        return a;
    }

    // ln of c^(F/2 − 1) / √det A(c); nothing when det A(c) is not positive.
    std::optional<double> logScore(double c) const {
        const std::optional<LogDeterminant> det = ScaledEigen(regularized(c)).logDeterminant();
        if (!det || det->sign <= 0)
            return std::nullopt;
        return (order() / 2.0 - 1) * std::log(c) -
               static_cast<double>(det->log10Abs) * std::numbers::ln10 / 2;
    }

    // Nothing when the score still rises at the end of the coarse scan: its maximum then lies
    // beyond the constants searched.
    std::optional<double> mostProbable() const {
        double c = SearchStart, best = SearchFallback, f = SearchFactor;
        double bestScore = -std::numeric_limits<double>::infinity();
        // True when the last step of the scan gave the best score so far.
        auto scan = [&](int steps) {
            bool rising = false;
            for (int k = 0; k < steps; ++k) {
                c *= f;
                const std::optional<double> score = logScore(c);
                rising = score && *score > bestScore;
                if (rising) {
                    bestScore = *score;
                    best = c;
                }
            }
            c = best / f;
            f = std::pow(f, 0.25);
            return rising;
        };
        if (scan(CoarseSteps))
            return std::nullopt;
        for (int pass = 0; pass < RefinementPasses; ++pass)
            scan(RefinementSteps);
        return best;
    }

    // The diagonal of A⁻¹ and the trace for the constant c; nothing when A could not be
    // decomposed.
    std::optional<Integrated> integrated(double c) const {
        const ScaledEigen e(regularized(c));
        if (!e.converged())
            return std::nullopt;
        Integrated out;
        for (int k = 0; k < order(); ++k) {
            out.variances.push_back(e.inverse(k, k));
            for (int l = 0; l < order(); ++l)
                out.trace += e.inverse(k, l) * m_half[l][k];
        }
        return out;
    }

    void store(const Integrated &in) {
        for (int k = 0; k < order(); ++k) {
            const double variance = in.variances[static_cast<size_t>(k)];
            StatisticsEntry &entry = m_table.entry(m_rows[static_cast<size_t>(k)]);
            if (entry.curvatureValid && std::isfinite(variance) && variance > 0)
                entry.deltaIntegrated = std::sqrt(variance);
        }
    }

private:
    CurvatureTable &m_table;
    std::vector<int> m_rows;
    std::vector<double> m_prior;
    SquareMatrix m_half;
};

} // namespace

std::vector<double> AprioriSizes(const CurvatureTable &table, const FitParameterList &parameters) {
    std::vector<double> sizes(static_cast<size_t>(table.count()), DefaultAprioriSize);
    for (int row = 1; row <= table.count(); ++row)
        for (const FitParameter &p : parameters)
            if (std::string(1, p.name) == table.entry(row).name)
                sizes[static_cast<size_t>(row - 1)] = p.aprioriSize;
    return sizes;
}

RegularizationOutcome IntegratedErrors(CurvatureTable &table, const std::vector<double> &sizes,
                                       const RegularizationRequest &request) {
    RegularizationOutcome out;
    Regularizer r(table, sizes);
    if (r.order() == 0)
        return out;
    const bool choose = request.mostProbable || !request.constant;
    if (choose) {
        const std::optional<double> c = r.mostProbable();
        if (!c) {
            ShowFittingMessage(request.owner, NoMostProbable, "Error");
            return out;
        }
        out.constant = *c;
    } else {
        out.constant = *request.constant;
    }
    const std::optional<Integrated> integrated = r.integrated(out.constant);
    if (!integrated) {
        ShowFittingMessage(request.owner,
                           "More than 50 iterations are required to determine any one eigenvector",
                           "Error");
        return out;
    }
    if (choose && !plausibleTrace(integrated->trace, r.order())) {
        ShowFittingMessage(request.owner, NoMostProbable, "Error");
        return out;
    }
    r.store(*integrated);
    out.trace = integrated->trace;
    out.chosen = choose;
    out.done = true;
    // From the decomposition of A scaled to a unit diagonal: an elimination on A itself loses
    // the sign of a positive definite A whose diagonal spans many decades.
    if (const std::optional<LogDeterminant> det =
            ScaledEigen(r.regularized(out.constant)).logDeterminant())
        out.determinant = det->sign * std::pow(10.0L, det->log10Abs);
    if (out.determinant < 0)
        ShowFittingMessage(request.owner,
                           request.kind == ErrorKind::Integrated
                               ? "Negative det |g|, you should continue fitting or increase "
                                 "regularizer"
                               : "Negative det |g|, you should continue fitting",
                           "Error");
    return out;
}

std::string RegularizationText(double value) {
    return ScientificText(value, 14);
}

} // namespace orven
