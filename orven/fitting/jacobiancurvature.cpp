// The curvature of χ² from the Jacobian of its residuals (declared in curvature.h).
#include "fitting/curvature.h"
#include "fitting/jacobian.h"

#include <cmath>
#include <vector>

namespace orven {
namespace {

// Fills the table from one Jacobian taken at the fitted point. Trial points overwrite vertex 0 of
// the workspace, so m_base keeps the fitted values to return to. An object serves a single run,
// because run() appends to m_base and m_rows without clearing them.
class JacobianMeasurement {
public:
    JacobianMeasurement(CurvatureTable &table, const CurvatureRun &run, const Chi2Rule &rule)
        : m_table(table), m_run(run), m_rule(rule) {}

    bool run(FittedChi2 &fitted) {
        FitWorkspace &w = m_run.workspace;
        // Table entries and workspace rows share the index 1 … count, so the counts must agree.
        // The evaluation applies the constraints first, hence the values and χ² read below belong
        // to the constrained point.
        if (w.count() != m_table.count() || !evaluateBase())
            return false;
        fitted.raw = w.chi2(0);
        fitted.scale = ScaleOf(m_run.errorsKnown, m_run.nu, fitted.raw);
        fitted.scaled = fitted.scale(fitted.raw);
        m_table.clearCells();
        for (int row = 1; row <= w.count(); ++row) {
            m_base.push_back(w.value(row, 0));
            StatisticsEntry &e = m_table.entry(row);
            e.value = w.value(row, 0);
            e.curvature = -1;
            e.curvatureValid = false;
            e.chi2Plus = e.chi2Minus = 0;
            if (e.isFree())
                m_rows.push_back(row);
        }
        const ComparedCurves c = w.compared();
        m_first = c.range.first;
        m_points = c.range.count();
        std::vector<double> x;
        for (int row : m_rows)
            x.push_back(m_base[static_cast<size_t>(row - 1)]);
        std::vector<double> jacobian(static_cast<size_t>(m_points) * x.size());
        const ResidualFunction residuals = [this](std::vector<double> &point, double *out) {
            return evaluate(point, out);
        };
        const bool measured =
            CentralJacobian(residuals, m_points, x, jacobian.data(), negligible(c));
        // The last trial left vertex 0 at a stepped point. Restoring comes before the check so
        // that a failed measurement gives the fitted values back too; evaluating again makes the
        // curves match them.
        restoreBase();
        if (!measured || !evaluateBase())
            return false;
        // Differentiating a sum of squares twice gives 2·JᵀJ once the terms with second
        // derivatives of the residuals are dropped; the other two factors come from the χ² scale
        // and the rule.
        store(jacobian, 2 * fitted.scale.factor * SquaresFactor(m_rule, m_points));
        return true;
    }

private:
    bool evaluateBase() {
        return m_run.constraints.apply(m_run.workspace) && m_run.workspace.evaluate(0);
    }

    // A share of the size of the measured curve in the weights of χ².
    double negligible(const ComparedCurves &c) const {
        double size = 0;
        for (int i = c.range.first; i <= c.range.last; ++i) {
            const double e = PointError(m_rule, i);
            // A point without a positive error enters unweighted. Weighted values of 3 and 4 give
            // a size of 5 and a limit of 5e-9.
            const double weighted = e > 0 ? c.measured[i] / e : c.measured[i];
            size += weighted * weighted;
        }
        return NegligibleShare * std::sqrt(size);
    }

    void restoreBase() {
        for (size_t k = 0; k < m_base.size(); ++k)
            m_run.workspace.setValue(static_cast<int>(k + 1), 0, m_base[k]);
    }

    // Vertex 0 at the free values `x` and the fitted values of the others, the constraints
    // applied (which may move x); the residuals of χ² into `out`.
    bool evaluate(std::vector<double> &x, double *out) {
        FitWorkspace &w = m_run.workspace;
        // Resets the rows that are not free as well, since the constraints of the previous trial
        // may have changed them.
        restoreBase();
        for (size_t k = 0; k < m_rows.size(); ++k) {
            if (m_run.showProgress && x[k] != m_base[static_cast<size_t>(m_rows[k] - 1)])
                m_run.showProgress(m_table.entry(m_rows[k]).name);
            w.setValue(m_rows[k], 0, x[k]);
        }
        if (!evaluateBase())
            return false;
        // Tells CentralJacobian the point reached, as it divides by the real distance: steps to
        // 0.99 and 1.01 with a clamp at 1 give 0.01, not 0.02.
        for (size_t k = 0; k < m_rows.size(); ++k)
            x[k] = w.value(m_rows[k], 0);
        const ComparedCurves c = w.compared();
        for (int i = 0; i < m_points; ++i)
            out[i] = PointResidual(c, m_rule, m_first + i);
        return true;
    }

    // g = factor · JᵀJ over the free rows; a row with a zero column is not valid.
    void store(const std::vector<double> &jacobian, double factor) {
        const size_t m = static_cast<size_t>(m_points);
        auto product = [&](size_t a, size_t b) {
            double sum = 0;
            for (size_t i = 0; i < m; ++i)
                sum += jacobian[a * m + i] * jacobian[b * m + i];
            return factor * sum;
        };
        for (size_t a = 0; a < m_rows.size(); ++a) {
            StatisticsEntry &e = m_table.entry(m_rows[a]);
            e.curvature = product(a, a);
            // A zero column gives 0, which fails this test, as NaN would; -1 then marks the
            // curvature as missing.
            e.curvatureValid = e.curvature > 0;
            if (!e.curvatureValid)
                e.curvature = -1;
        }
        // A second pass, because a cell needs the validity of both its rows; cells of an invalid
        // row stay as clearCells left them.
        for (size_t a = 0; a < m_rows.size(); ++a)
            for (size_t b = 0; b < m_rows.size(); ++b) {
                const StatisticsEntry &i = m_table.entry(m_rows[a]);
                const StatisticsEntry &j = m_table.entry(m_rows[b]);
                if (i.curvatureValid && j.curvatureValid)
                    m_table.cell(m_rows[a], m_rows[b]).curvature =
                        a == b ? i.curvature : product(a, b);
            }
    }

    CurvatureTable &m_table;
    const CurvatureRun &m_run;
    const Chi2Rule &m_rule;
    std::vector<double> m_base;
    std::vector<int> m_rows;
    int m_first = 0;
    int m_points = 0;
};

} // namespace

bool MeasureJacobianCurvatures(CurvatureTable &table, const CurvatureRun &run, const Chi2Rule &rule,
                               FittedChi2 &fitted) {
    table.setMethod(ErrorMethod::Jacobian);
    return JacobianMeasurement(table, run, rule).run(fitted);
}

} // namespace orven
