#include "fitting/minimiser.h"

#include "fitting/fitsettings.h"
#include "fitting/parameters.h"
#include "fitting/refinement.h"
#include "spectra/numbers.h"

#include "platform/messages.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace orven {
namespace {

constexpr double Unknown = std::numeric_limits<double>::infinity();

class Minimiser {
public:
    explicit Minimiser(const FitRun &run) : m_run(run), m_ws(run.workspace) {}
    FitOutcome run();

private:
    bool isFree(int row) const { return m_run.constraints.isFree(m_ws.letter(row)); }
    /// The vertices of the simplex are vertex 0 and the vertices of the free parameters.
    bool inSimplex(int vertex) const { return vertex == 0 || isFree(vertex); }
    /// The vertex with the smallest R (the largest with `largest`); the lowest index wins ties.
    int extreme(bool largest) const;
    int best() const { return extreme(false); }
    int worst() const { return extreme(true); }

    void startSimplex();
    void reflect(int w);
    void contract(int w);
    bool redrawDue() const;

    bool finish(int kind);
    void showBest();
    void storeAndShow(int vertex);
    FitOutcome end(FitOutcome outcome);
    FitOutcome wrongRelation();

    const FitRun &m_run;
    FitWorkspace &m_ws;
    int m_free = 0;
    int m_cycle = 1;
    std::vector<double> m_start; // the values of the rows the run began with
};

int Minimiser::extreme(bool largest) const {
    int found = 0;
    for (int v = 1; v <= m_ws.count(); ++v) {
        if (!inSimplex(v))
            continue;
        if (largest ? m_ws.R(v) > m_ws.R(found) : m_ws.R(v) < m_ws.R(found))
            found = v;
    }
    return found;
}

// Every vertex is the base point, and vertex j has free parameter j stepped. The stepped
// vertices have no R until they are evaluated, so that a stop before cannot take one as best.
void Minimiser::startSimplex() {
    const int n = m_ws.count();
    for (int v = 1; v <= n; ++v) {
        m_ws.copyVertex(0, v);
        m_ws.setR(v, Unknown);
    }
    for (int j = 1; j <= n; ++j) {
        if (!isFree(j))
            continue;
        const double base = m_ws.value(j, j), step = m_ws.workingStep(j);
        m_ws.setValue(j, j, m_ws.absoluteStep(j) ? base + step : base * (1 + step / 100));
    }
}

// Mirrors vertex w at the centre of the other vertices of the simplex, in the free rows only.
void Minimiser::reflect(int w) {
    const int n = m_ws.count();
    for (int row = 1; row <= n; ++row) {
        if (!isFree(row))
            continue;
        double sum = 0;
        for (int v = 0; v <= n; ++v)
            if (v != w && inSimplex(v))
                sum += m_ws.value(row, v);
        m_ws.setValue(row, w, 2 * (sum / m_free) - m_ws.value(row, w));
    }
    m_ws.setR(w, Unknown);
}

// The base point being the worst shrinks every step; another vertex shrinks its own.
void Minimiser::contract(int w) {
    const double factor = std::exp(-1.0);
    for (int row = 1; row <= m_ws.count(); ++row)
        if (w == 0 || row == w)
            m_ws.setWorkingStep(row, m_ws.workingStep(row) * factor);
}

bool Minimiser::redrawDue() const {
    const int period = m_ws.redrawPeriod();
    if (period <= 0)
        return false;
    const SpectrumParams &p = m_run.spectrum.Params;
    const bool convolved = p.FitConv >= 1 && p.fitResponseFormula.compiled[0] != 0;
    const uint32_t n = m_ws.iterations();
    return n % static_cast<uint32_t>(period) == 0 || n == 1 || convolved;
}

void Minimiser::storeAndShow(int vertex) {
    m_ws.storeVertex(vertex);
    ShowParameterValue(m_run);
}

// The finishing step: kind 0 shows the best R and applies the constraints again; kind 1 also
// makes the best vertex the base point and the parameters' values; kind 2 also draws it. False
// when the constraints could not be applied.
bool Minimiser::finish(int kind) {
    const int b = best();
    // Before the first evaluation of a run nothing is known: the label keeps the start's R.
    if (std::isfinite(m_ws.R(b)))
        m_run.host.setRText(FixedText(m_ws.R(b), 7));
    // The right-hand sides take their letters from the base point, so they are applied once the
    // best vertex is the base point: "c=1-a-b" then holds for the values the parameters keep.
    if (kind >= 1) {
        m_ws.copyVertex(b, 0);
        m_ws.setR(0, m_ws.R(b));
    }
    const bool applied = m_run.constraints.apply(m_ws);
    if (kind >= 1) {
        storeAndShow(b);
        m_run.host.refreshStatistics();
    }
    if (kind == 2) {
        // A failure has shown its message; the run meets it again at its next evaluation.
        m_ws.evaluate(b);
        m_run.host.recalculateAndRepaint();
    }
    return applied;
}

// The periodic redraw: the best vertex is shown in the parameters, the curves and the labels,
// and the simplex is left exactly as it is. Copying the best vertex into the base point here
// would make two vertices equal and collapse the simplex onto a hyperplane, after which the run
// would report convergence far from the minimum; and the result would depend on the period.
void Minimiser::showBest() {
    const int b = best();
    m_run.host.setRText(FixedText(m_ws.R(b), 7));
    storeAndShow(b);
    m_run.host.refreshStatistics();
    // A failure has shown its message; the run meets it again at its next evaluation.
    m_ws.drawVertex(b);
    m_run.host.recalculateAndRepaint();
}

FitOutcome Minimiser::end(FitOutcome outcome) {
    const bool normal = outcome == FitOutcome::Converged || outcome == FitOutcome::CycleLimit;
    if (m_run.refine && (normal || outcome == FitOutcome::Stopped)) {
        const RefinementOutcome refined = RefineFit(m_run, m_start);
        if (m_run.refinement)
            *m_run.refinement = refined;
        if (refined.stopped)
            outcome = FitOutcome::Stopped;
    }
    m_run.host.setStartCaption("Start");
    if ((outcome == FitOutcome::Converged || outcome == FitOutcome::CycleLimit) &&
        BellSetting(m_run.host.settingsPath()))
        platform::Beep();
    return outcome;
}

FitOutcome Minimiser::wrongRelation() {
    ShowFittingMessage(m_run.host.window(), "Wrong relation of parameters", "Error");
    finish(1);
    return end(FitOutcome::WrongRelation);
}

FitOutcome Minimiser::run() {
    m_ws.rebuild(m_run.spectrum, m_run.spectra, m_run.host.window());
    const int n = m_ws.count();
    m_free = 0;
    for (int row = 1; row <= n; ++row) {
        m_start.push_back(m_ws.value(row, 0));
        m_ws.setWorkingStep(row, m_ws.parameterStep(row));
        m_free += isFree(row) ? 1 : 0;
    }
    if (m_free == 0)
        return end(FitOutcome::NothingFree);
    m_cycle = 1;
    m_ws.setIterations(0);
    // The base point of the first cycle is evaluated with the others.
    m_ws.setR(0, Unknown);
    for (;;) {
        startSimplex();
        if (!m_run.constraints.apply(m_ws))
            return wrongRelation();
        for (int v = 0; v <= n; ++v) {
            if (!inSimplex(v))
                continue;
            if (m_run.host.stopRequested()) {
                finish(1);
                return end(FitOutcome::Stopped);
            }
            if (!m_ws.evaluate(v)) {
                finish(1);
                return end(FitOutcome::EvaluationFailed);
            }
        }

        int w2 = 0;
        for (;;) {
            const int w = worst(), b = best();
            const double spread = m_ws.R(w) - m_ws.R(b);
            if (spread <= 0) {
                end(FitOutcome::TooSmallSimplex);
                ShowFittingMessage(m_run.host.window(), "Too small simplex", "Error");
                return FitOutcome::TooSmallSimplex;
            }
            if (spread <= ConvergenceSpread)
                return finish(2) ? end(FitOutcome::Converged) : wrongRelation();
            reflect(w);
            if (!finish(0))
                return wrongRelation();
            m_ws.setIterations(m_ws.iterations() + 1);
            m_run.host.setIterationText("iter " + std::to_string(m_ws.iterations()) + " (" +
                                        std::to_string(m_cycle) + ")");
            if (m_run.host.stopRequested()) {
                finish(1);
                return end(FitOutcome::Stopped);
            }
            if (!m_ws.evaluate(w)) {
                finish(1);
                return end(FitOutcome::EvaluationFailed);
            }
            storeAndShow(b);
            if (redrawDue())
                showBest();
            w2 = worst();
            if (w2 == w)
                break;
        }

        contract(w2);
        ++m_cycle;
        if (!finish(2))
            return wrongRelation();
        if (m_cycle > CyclesPerParameter * m_free)
            return end(FitOutcome::CycleLimit);
    }
}

} // namespace

void ShowParameterValue(const FitRun &run) {
    const FitParameterList *list = run.spectrum.Params.FitParameters.get();
    const int shown = run.shownParameter;
    if (list && shown >= 0 && static_cast<size_t>(shown) < list->size())
        run.host.showValue(ValueText((*list)[static_cast<size_t>(shown)].value));
}

FitOutcome RunMinimiser(const FitRun &run) {
    return Minimiser(run).run();
}

} // namespace orven
