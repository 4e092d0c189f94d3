#include "fitting/refinement.h"

#include "fitting/jacobian.h"
#include "fitting/variables.h"
#include "processing/span.h"
#include "spectra/numbers.h"

#include <cminpack.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace orven {
namespace {

// MINPACK's tolerances: the refinement goes on until the sum of squares and the point agree to
// the rounding of the residuals (it then ends with "no further reduction possible").
constexpr double SquaresTolerance = 1e-14;
constexpr double PointTolerance = 1e-14;
constexpr int EvaluationsPerVariable = 100;
constexpr double StepBound = 100;
// Runs of lmder from the best point so far, while each lowers the sum of squares by this much.
constexpr int Restarts = 20;
constexpr double RestartGain = 1e-10;
// lmder scales each variable by its column of the Jacobian, so a variable that hardly moves the
// residuals (a rate whose exponential has died out over the data) may be sent a billion times
// its size in one step. Such a point says nothing about the fit, and the formulas' functions
// may give a finite but meaningless curve there (an exponential beyond its range is 0): a trial
// point that moves a variable by more than this many times its size (at least 1) is not evaluated
// but answered with residuals of `Unreachable`, which lmder rejects as no reduction, shrinking
// its step.
constexpr double FarStep = 10;
constexpr double Unreachable = 1e100;

class Refinement {
public:
    Refinement(const FitRun &run, const std::vector<double> &start)
        : m_run(run), m_ws(run.workspace),
          m_variables(RefinementVariables(run.workspace, run.constraints)), m_start(start) {}

    RefinementOutcome run();

private:
    static int callback(void *self, int m, int n, const double *x, double *fvec, double *fjac,
                        int ldfjac, int iflag) {
        return static_cast<Refinement *>(self)->step(m, n, x, fvec, fjac, ldfjac, iflag);
    }
    int step(int m, int n, const double *x, double *fvec, double *fjac, int ldfjac, int iflag);

    /// Evaluates vertex 0 at the variables `u`; the residuals into `out` when given.
    bool evaluate(const std::vector<double> &u, double *out);
    void setVertex(const std::vector<double> &u);
    /// Whether the trial point `u` moves a variable too far from lmder's current point.
    bool tooFar(const std::vector<double> &u) const;
    void showIteration();
    /// lmder from the variables `x`, again from where it ended while that lowers the squares.
    void descend(std::vector<double> x);
    /// The variables of the row values `values`.
    std::vector<double> variablesOf(const std::vector<double> &values) const;
    void finish();

    const FitRun &m_run;
    FitWorkspace &m_ws;
    std::vector<RefinementVariable> m_variables;
    std::vector<double> m_start;        // the row values the run began with
    std::vector<double> m_simplexPoint; // column 0 as the simplex left it
    std::vector<double> m_best;         // the variables of the best point evaluated
    std::vector<double> m_current;      // lmder's current point (where it takes the Jacobian)
    double m_negligible = 0; // of the Jacobian: a share of the size of the compared curve
    double m_bestSquares = std::numeric_limits<double>::infinity();
    double m_bestR = 0;
    RefinementOutcome m_out;
};

void Refinement::setVertex(const std::vector<double> &u) {
    for (int row = 1; row <= m_ws.count(); ++row)
        m_ws.setValue(row, 0, m_simplexPoint[static_cast<size_t>(row - 1)]);
    for (size_t k = 0; k < m_variables.size(); ++k)
        m_ws.setValue(m_variables[k].row(), 0, m_variables[k].value(u[k]));
}

bool Refinement::evaluate(const std::vector<double> &u, double *out) {
    setVertex(u);
    ++m_out.evaluations;
    if (!m_run.constraints.apply(m_ws) || !m_ws.evaluate(0))
        return false;
    const ComparedCurves c = m_ws.compared();
    double squares = 0;
    for (int i = c.range.first; i <= c.range.last; ++i) {
        const double r = c.fit[i] - c.measured[i];
        squares += r * r;
        if (out)
            *out++ = r;
    }
    if (squares < m_bestSquares) {
        m_bestSquares = squares;
        m_best = u;
        m_bestR = m_ws.R(0);
    }
    return true;
}

bool Refinement::tooFar(const std::vector<double> &u) const {
    for (size_t k = 0; k < u.size(); ++k)
        if (std::fabs(u[k] - m_current[k]) > FarStep * std::max(std::fabs(m_current[k]), 1.0))
            return true;
    return false;
}

void Refinement::showIteration() {
    ++m_out.iterations;
    m_run.host.setRText(FixedText(m_bestR, 7));
    m_run.host.setIterationText("iter " + std::to_string(m_out.iterations) + " (LM)");
}

int Refinement::step(int m, int n, const double *x, double *fvec, double *fjac, int ldfjac,
                     int iflag) {
    if (iflag == 0) {
        showIteration();
        return 0;
    }
    if (m_run.host.stopRequested()) {
        m_out.stopped = true;
        return -1;
    }
    const std::vector<double> u(x, x + n);
    if (iflag == 1) {
        if (tooFar(u)) {
            std::fill_n(fvec, m, Unreachable);
            return 0;
        }
        return evaluate(u, fvec) ? 0 : -1;
    }
    m_current = u;
    std::vector<double> jacobian(static_cast<size_t>(m) * static_cast<size_t>(n));
    const ResidualFunction residuals = [this](std::vector<double> &point, double *out) {
        return evaluate(point, out);
    };
    if (!CentralJacobian(residuals, m, u, jacobian.data(), m_negligible))
        return -1;
    for (int j = 0; j < n; ++j)
        std::copy_n(jacobian.data() + static_cast<size_t>(j) * static_cast<size_t>(m), m,
                    fjac + static_cast<size_t>(j) * static_cast<size_t>(ldfjac));
    return 0;
}

// The best point when its R is not larger than the simplex's, else the simplex's point, in
// vertex 0, evaluated, stored and shown.
void Refinement::finish() {
    m_out.kept = !m_best.empty() && m_bestR <= m_out.simplexR;
    m_out.refinedR = m_best.empty() ? m_out.simplexR : m_bestR;
    if (m_out.kept) {
        setVertex(m_best);
    } else {
        for (int row = 1; row <= m_ws.count(); ++row)
            m_ws.setValue(row, 0, m_simplexPoint[static_cast<size_t>(row - 1)]);
    }
    // A failure has shown its message; the parameters then keep the values they hold.
    if (m_run.constraints.apply(m_ws) && m_ws.evaluate(0))
        m_ws.storeVertex(0);
    m_run.host.setRText(FixedText(m_ws.R(0), 7));
    ShowParameterValue(m_run);
    m_run.host.refreshStatistics();
    m_run.host.recalculateAndRepaint();
}

std::vector<double> Refinement::variablesOf(const std::vector<double> &values) const {
    std::vector<double> x;
    for (const RefinementVariable &v : m_variables)
        x.push_back(v.variable(values[static_cast<size_t>(v.row() - 1)]));
    return x;
}

void Refinement::descend(std::vector<double> x) {
    const int n = static_cast<int>(x.size());
    const int m = m_ws.compared().range.count();
    const size_t mm = static_cast<size_t>(m), nn = static_cast<size_t>(n);
    std::vector<double> fvec(mm), fjac(mm * nn), diag(nn), qtf(nn), wa1(nn), wa2(nn), wa3(nn),
        wa4(mm);
    std::vector<int> ipvt(nn);
    // A run that ends in a narrow valley, its trust region shrunk and its scaling taken where it
    // began, often goes on when started afresh from where it ended.
    for (int run = 0; run < Restarts; ++run) {
        m_current = x;
        const double before = m_bestSquares;
        int evaluations = 0, jacobians = 0;
        m_out.info = lmder(&Refinement::callback, this, m, n, x.data(), fvec.data(), fjac.data(), m,
                           SquaresTolerance, PointTolerance, 0, EvaluationsPerVariable * (n + 1),
                           diag.data(), 1, StepBound, 1, &evaluations, &jacobians, ipvt.data(),
                           qtf.data(), wa1.data(), wa2.data(), wa3.data(), wa4.data());
        if (m_out.info < 0 || !(m_bestSquares < before * (1 - RestartGain)))
            return;
        x = m_best;
    }
}

RefinementOutcome Refinement::run() {
    const Spectrum &s = m_run.spectrum;
    const size_t n = m_variables.size();
    if (n == 0 || static_cast<size_t>(Span(s.Params.WorkFirst, s.Params.WorkLast).count()) < n)
        return m_out;
    // The simplex's point itself is the one to beat.
    if (!m_run.constraints.apply(m_ws) || !m_ws.evaluate(0))
        return m_out;
    for (int row = 1; row <= m_ws.count(); ++row)
        m_simplexPoint.push_back(m_ws.value(row, 0));
    m_out.ran = true;
    m_out.simplexR = m_ws.R(0);
    const ComparedCurves c = m_ws.compared();
    double size = 0;
    for (int i = c.range.first; i <= c.range.last; ++i)
        size += c.measured[i] * c.measured[i];
    m_negligible = NegligibleShare * std::sqrt(size);
    descend(variablesOf(m_simplexPoint));
    if (m_out.info >= 0 && m_start.size() == m_simplexPoint.size())
        descend(variablesOf(m_start));
    finish();
    return m_out;
}

} // namespace

RefinementOutcome RefineFit(const FitRun &run, const std::vector<double> &start) {
    return Refinement(run, start).run();
}

} // namespace orven
