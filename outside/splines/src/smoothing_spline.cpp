// Reinsch's algorithm. With D^2 = diag(1 / weight) and a multiplier p >= 0, the spline of least
// curvature under the deviation bound has
//   (Q^T D^2 Q + p R) u = Q^T y,   values g = y - D^2 Q u,   second derivatives p u,
// and its weighted sum of squared deviations F(p) = |D Q u|^2 falls from the deviation of the
// least-squares line (p = 0) towards 0. Newton's method on F(p)^(-1/2), which is nearly linear in
// p, finds the p with F(p) = bound from below in a few steps.
#include "natural_splines.h"
#include "spline_operators.h"

#include <cmath>

namespace splines {
namespace {

constexpr int MaxIterations = 100;
constexpr double Tolerance = 1e-12;

double dot(const std::vector<double> &a, const std::vector<double> &b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += a[i] * b[i];
    return sum;
}

struct Trial {
    double p = 0;
    std::vector<double> u;
    std::vector<double> spreadU; // Q u
    double deviation = 0;        // F(p)
};

class ReinschSolver {
public:
    ReinschSolver(const Samples &samples)
        : m_samples(samples), m_ops(samples.x), m_curvature(m_ops.curvatureMatrix()),
          m_difference(m_ops.differenceMatrix(variances(samples))),
          m_rhs(m_ops.divideDifferences(samples.y)) {}

    /// Solves for multiplier p; false when the system cannot be solved.
    bool solve(double p, Trial &trial, BandMatrix &factored) const {
        factored = m_difference;
        factored.add(m_curvature, p);
        if (!factored.factor())
            return false;
        trial.p = p;
        trial.u = m_rhs;
        factored.solve(trial.u);
        trial.spreadU = m_ops.spread(trial.u);
        trial.deviation = 0;
        for (std::size_t i = 0; i < trial.spreadU.size(); ++i)
            trial.deviation += trial.spreadU[i] * trial.spreadU[i] / m_samples.weight[i];
        return std::isfinite(trial.deviation);
    }

    /// The next multiplier of Newton's method, or a negative value when there is none.
    double newtonStep(const Trial &trial, const BandMatrix &factored, double bound) const {
        std::vector<double> ru = m_ops.applyCurvature(trial.u);
        std::vector<double> v = ru;
        factored.solve(v);
        // -F'(p) / 2
        double slope = dot(trial.u, ru) - trial.p * dot(ru, v);
        if (!(slope > 0))
            return -1;
        double next = trial.p + trial.deviation * (std::sqrt(trial.deviation / bound) - 1) / slope;
        return std::isfinite(next) ? next : -1;
    }

    SplineCurve curve(const Trial &trial) const {
        std::size_t n = m_samples.size();
        std::vector<double> values(n), curvatures(n, 0.0);
        for (std::size_t i = 0; i < n; ++i)
            values[i] = m_samples.y[i] - trial.spreadU[i] / m_samples.weight[i];
        for (std::size_t k = 0; k < trial.u.size(); ++k)
            curvatures[k + 1] = trial.p * trial.u[k];
        return SplineCurve(m_samples.x, std::move(values), std::move(curvatures));
    }

private:
    static std::vector<double> variances(const Samples &samples) {
        std::vector<double> v(samples.size());
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = 1 / samples.weight[i];
        return v;
    }

    const Samples &m_samples;
    SplineOperators m_ops;
    BandMatrix m_curvature, m_difference;
    std::vector<double> m_rhs;
};

} // namespace

SplineCurve smoothingSpline(const Samples &samples, double bound) {
    // Merged pairs deviate from any curve by at least their scatter about their mean.
    double free = bound - samples.scatter;
    if (samples.size() < 3 || !(free > 0))
        return interpolatingSpline(samples);

    ReinschSolver solver(samples);
    BandMatrix factored(0);
    Trial trial;
    if (!solver.solve(0, trial, factored))
        return interpolatingSpline(samples);
    for (int i = 0; i < MaxIterations && trial.deviation > free * (1 + Tolerance); ++i) {
        double next = solver.newtonStep(trial, factored, free);
        if (!(next > trial.p))
            break;
        Trial better;
        BandMatrix betterFactored(0);
        if (!solver.solve(next, better, betterFactored))
            break;
        bool settled = next - trial.p <= Tolerance * next;
        trial = std::move(better);
        factored = std::move(betterFactored);
        if (settled)
            break;
    }
    return solver.curve(trial);
}

} // namespace splines
