#include "fitting/regularized.h"

#include "fitting/host.h"
#include "shell/libraries.h"
#include "spectra/numbers.h"

#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace orven {
namespace {

constexpr double EigenTolerance = 1e-14;

// The start of the search for the most probable constant, its coarse scan and its refinement.
constexpr double SearchStart = 0.1;
constexpr double SearchFallback = 100;
constexpr double SearchFactor = 10;
constexpr int CoarseSteps = 30;
constexpr int RefinementPasses = 5;
constexpr int RefinementSteps = 10;

// A square matrix in the row-pointer form of the linear-algebra module.
class SquareMatrix {
public:
    explicit SquareMatrix(int n)
        : m_n(n), m_values(static_cast<size_t>(n) * static_cast<size_t>(n), 0.0),
          m_rows(static_cast<size_t>(n)) {
        for (int i = 0; i < n; ++i)
            m_rows[static_cast<size_t>(i)] = &m_values[static_cast<size_t>(i) * m_n];
    }
    SquareMatrix(const SquareMatrix &other) : SquareMatrix(other.m_n) {
        for (int i = 0; i < m_n; ++i)
            for (int j = 0; j < m_n; ++j)
                at(i, j) = other.at(i, j);
    }
    SquareMatrix &operator=(const SquareMatrix &) = delete;

    int order() const { return m_n; }
    // Through the row table, which the eigen-solver and the determinant may permute.
    double &at(int i, int j) { return m_rows[static_cast<size_t>(i)][j]; }
    double at(int i, int j) const { return m_rows[static_cast<size_t>(i)][j]; }
    double **rows() { return m_rows.data(); }

private:
    int m_n;
    std::vector<double> m_values;
    std::vector<double *> m_rows;
};

// Eigenvalues, and eigenvectors as rows (vector m is row m).
struct Eigen {
    std::vector<double> values;
    SquareMatrix vectors;
    bool converged = false;
};

class Regularizer {
public:
    Regularizer(CurvatureTable &table, const std::vector<double> &sizes) : m_table(table) {
        for (int row = 1; row <= table.count(); ++row)
            if (table.entry(row).isFree())
                m_rows.push_back(row);
        m_half = std::make_unique<SquareMatrix>(order());
        for (int k = 0; k < order(); ++k) {
            const double s = sizes[static_cast<size_t>(m_rows[static_cast<size_t>(k)] - 1)];
            m_prior.push_back(s != 0 ? 1 / (s * s) : 0);
            for (int l = 0; l < order(); ++l)
                m_half->at(k, l) =
                    table.cell(m_rows[static_cast<size_t>(k)], m_rows[static_cast<size_t>(l)])
                        .curvature /
                    2;
        }
    }

    int order() const { return static_cast<int>(m_rows.size()); }

    SquareMatrix regularized(double c) const {
        SquareMatrix a(*m_half);
        for (int k = 0; k < order(); ++k)
            a.at(k, k) += c * m_prior[static_cast<size_t>(k)];
        return a;
    }

    static Eigen decompose(const SquareMatrix &a) {
        Eigen e{std::vector<double>(static_cast<size_t>(a.order())), SquareMatrix(a), false};
        std::vector<double> work(static_cast<size_t>(a.order()));
        uint8_t fail = 0;
        if (!Lib()._HHRED_ALL)
            return e;
        e.converged = Lib()._HHRED_ALL(nullptr, static_cast<int16_t>(a.order()), e.values.data(),
                                       work.data(), e.vectors.rows(), EigenTolerance, &fail) &&
                      fail == 0;
        return e;
    }

    // ln of c^(F/2 − 1) / √det A(c); nothing when det A(c) is not positive.
    std::optional<double> logScore(double c) const {
        const Eigen e = decompose(regularized(c));
        if (!e.converged)
            return std::nullopt;
        double logDet = 0;
        bool negative = false;
        for (double lambda : e.values) {
            if (lambda == 0)
                return std::nullopt;
            negative ^= lambda < 0;
            logDet += std::log(std::fabs(lambda));
        }
        if (negative)
            return std::nullopt;
        return (order() / 2.0 - 1) * std::log(c) - logDet / 2;
    }

    double mostProbable() const {
        double c = SearchStart, best = SearchFallback, f = SearchFactor;
        double bestScore = -std::numeric_limits<double>::infinity();
        auto scan = [&](int steps) {
            for (int k = 0; k < steps; ++k) {
                c *= f;
                const std::optional<double> score = logScore(c);
                if (score && *score > bestScore) {
                    bestScore = *score;
                    best = c;
                }
            }
            c = best / f;
            f = std::pow(f, 0.25);
        };
        scan(CoarseSteps);
        for (int pass = 0; pass < RefinementPasses; ++pass)
            scan(RefinementSteps);
        return best;
    }

    // δ_int and the trace for the constant c; false when A could not be decomposed.
    bool apply(double c, RegularizationOutcome &out) {
        const SquareMatrix a = regularized(c);
        const Eigen e = decompose(a);
        if (!e.converged)
            return false;
        out.trace = 0;
        for (int m = 0; m < order(); ++m) {
            const double lambda = e.values[static_cast<size_t>(m)];
            double form = 0;
            for (int k = 0; k < order(); ++k)
                for (int l = 0; l < order(); ++l)
                    form += e.vectors.at(m, k) * m_half->at(k, l) * e.vectors.at(m, l);
            out.trace += form / lambda;
        }
        for (int k = 0; k < order(); ++k) {
            double sum = 0;
            for (int m = 0; m < order(); ++m)
                sum += e.vectors.at(m, k) * e.vectors.at(m, k) / e.values[static_cast<size_t>(m)];
            StatisticsEntry &entry = m_table.entry(m_rows[static_cast<size_t>(k)]);
            if (entry.curvatureValid && std::isfinite(sum) && sum > 0)
                entry.deltaIntegrated = std::sqrt(sum);
        }
        return true;
    }

private:
    CurvatureTable &m_table;
    std::vector<int> m_rows;
    std::vector<double> m_prior;
    std::unique_ptr<SquareMatrix> m_half;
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
    out.chosen = request.mostProbable || !request.constant;
    out.constant = out.chosen ? r.mostProbable() : *request.constant;
    if (!r.apply(out.constant, out)) {
        ShowFittingMessage(request.owner,
                           "More than 50 iterations are required to determine any one eigenvector",
                           "Error");
        return out;
    }
    out.done = true;
    SquareMatrix copy = r.regularized(out.constant);
    if (Lib()._DETERMINANT)
        out.determinant = Lib()._DETERMINANT(static_cast<int16_t>(copy.order()), copy.rows());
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
