/*
 * Measures the second derivatives of χ² at the fitted point by finite differences.
 * MeasureCurvatures starts a Measurement, which evaluates vertex 0 for the reference χ² and its
 * scale, steps each parameter alone for the diagonal and then lowers pairs together for the mixed
 * terms. The workspace carries state between the passes: vertex i must still hold parameter i
 * lowered when its mixed terms are formed. A failed evaluation ends the run with false and can
 * leave the table partly filled.
 */
#include "fitting/curvature.h"

namespace orven {
namespace {

// The value one step up or down: relative steps scale by (1 ± step/100), absolute ones add.
double stepped(double value, double step, bool absoluteStep, bool up) {
    if (absoluteStep)
        return up ? value + step : value - step;
    // With a step of 1, a value of 2 goes to 2.02 or 1.98. A value of 0 does not move under a
    // relative step, which the callers catch as a zero difference.
    return value * (up ? 1 + step / 100 : 1 - step / 100);
}

// Keeps references to the table and the run, so both must outlive it.
class Measurement {
public:
    Measurement(CurvatureTable &table, const CurvatureRun &run) : m_table(table), m_run(run) {}

    bool run(FittedChi2 &fitted) {
        FitWorkspace &w = m_run.workspace;
        // A table sized for another number of rows is refused before anything in it changes.
        if (w.count() != m_table.count() || !evaluate(0))
            return false;
        fitted.raw = w.chi2(0);
        fitted.scale = ScaleOf(m_run.errorsKnown, m_run.nu, fitted.raw);
        fitted.scaled = fitted.scale(fitted.raw);
        m_fitted = fitted.scaled;
        m_scale = fitted.scale;
        m_table.clearCells();
        // The diagonal needs its own complete pass, because a mixed term uses the lowered χ² of
        // both its parameters.
        for (int i = 1; i <= m_table.count(); ++i)
            if (!diagonal(i))
                return false;
        for (int i = 1; i <= m_table.count(); ++i)
            for (int j = 1; j <= m_table.count(); ++j)
                if (!mixed(i, j))
                    return false;
        return evaluate(0);
    }

private:
    bool evaluate(int vertex) {
        // Constraints come first, so a stepped value may be pulled back to its bound before χ² is
        // formed.
        return m_run.constraints.apply(m_run.workspace) && m_run.workspace.evaluate(vertex);
    }

    void show(const std::string &text) const {
        if (m_run.showProgress)
            m_run.showProgress(text);
    }

    // χ² of vertex `i` with parameter i one step up or down from the fitted point.
    bool stepAlone(int i, bool up, double &chi2) {
        FitWorkspace &w = m_run.workspace;
        w.copyVertex(0, i);
        w.setValue(i, i, stepped(w.value(i, 0), w.parameterStep(i), w.absoluteStep(i), up));
        if (!evaluate(i))
            return false;
        chi2 = m_scale(w.chi2(i));
        return true;
    }

    // g_ii from the parameter raised and lowered; vertex i keeps the lowered value.
    bool diagonal(int i) {
        FitWorkspace &w = m_run.workspace;
        StatisticsEntry &e = m_table.entry(i);
        show(e.name);
        e.value = w.value(i, 0);
        e.curvature = -1;
        e.curvatureValid = false;
        // A fixed parameter stays invalid with curvature −1, and the mixed pass then skips its row
        // and column.
        if (!e.isFree())
            return true;
        // Raising comes first so that the lowered value is the one left in vertex i; swapping the
        // calls would break the mixed terms.
        if (!stepAlone(i, true, e.chi2Plus) || !stepAlone(i, false, e.chi2Minus))
            return false;
        // Read back from the workspace, so it reflects what the constraints left of the lowered
        // step.
        const double h = w.value(i, i) - w.value(i, 0);
        // With a fitted χ² of 97, 99 on both sides and h = −0.02, this gives (99 + 99 − 194) /
        // 0.0004 = 10000.
        if (h != 0)
            e.curvature = (e.chi2Minus + e.chi2Plus - 2 * m_fitted) / (h * h);
        e.curvatureValid = e.curvature > 0;
        return true;
    }

    // g_ij from parameter j lowered in vertex i, where parameter i is lowered already.
    bool mixed(int i, int j) {
        const StatisticsEntry &a = m_table.entry(i);
        const StatisticsEntry &b = m_table.entry(j);
        // Skipping is not a failure: the cell stays as clearCells left it and the run goes on.
        if (!a.curvatureValid || !b.curvatureValid)
            return true;
        CurvatureCell &c = m_table.cell(i, j);
        if (j == i) {
            c.curvature = a.curvature;
            return true;
        }
        if (j < i) {
            // Rows are handled in increasing order, so the mirrored cell is already filled.
            c = m_table.cell(j, i);
            return true;
        }
        show(a.name + "_" + b.name);
        FitWorkspace &w = m_run.workspace;
        const double kept = w.value(j, i);
        w.setValue(j, i, stepped(kept, w.parameterStep(j), w.absoluteStep(j), false));
        if (!evaluate(i))
            return false;
        c.chi2Lowered = m_scale(w.chi2(i));
        const double z = (w.value(i, i) - w.value(i, 0)) * (w.value(j, i) - w.value(j, 0));
        // With 97 fitted, 103 for both lowered, 99 for each alone and steps of −0.02 and −0.01,
        // the result is (97 + 103 − 99 − 99) / 0.0002 = 10000.
        if (z != 0)
            c.curvature = (m_fitted + c.chi2Lowered - a.chi2Minus - b.chi2Minus) / z;
        // Puts parameter j back so that the next pair starts with only parameter i lowered.
        w.setValue(j, i, kept);
        return true;
    }

    CurvatureTable &m_table;
    const CurvatureRun &m_run;
    double m_fitted = 0;
    Chi2Scale m_scale;
};

} // namespace

const char *ErrorMethodName(ErrorMethod method) {
    return method == ErrorMethod::Jacobian ? "jacobian" : "differences";
}

double StatisticsEntry::error(ErrorKind kind) const {
    switch (kind) {
    case ErrorKind::Independent:
        return deltaIndependent;
    case ErrorKind::SupremeProjection:
        return deltaSupreme;
    case ErrorKind::Integrated:
        return deltaIntegrated;
    }
    return UndefinedError;
}

CurvatureTable::CurvatureTable(const FitWorkspace &workspace, const ConstraintSet &constraints) {
    const int n = workspace.count();
    m_entries.resize(static_cast<size_t>(n));
    m_cells.resize(static_cast<size_t>(n) * static_cast<size_t>(n));
    for (int row = 1; row <= n; ++row) {
        StatisticsEntry &e = entry(row);
        e.name = std::string(1, workspace.letter(row));
        e.constraint = constraints.kind(workspace.letter(row));
        e.value = workspace.value(row, 0);
    }
}

bool MeasureCurvatures(CurvatureTable &table, const CurvatureRun &run, FittedChi2 &fitted) {
    // Set before measuring, so the method is recorded even when the run fails.
    table.setMethod(ErrorMethod::Differences);
    return Measurement(table, run).run(fitted);
}

} // namespace orven
