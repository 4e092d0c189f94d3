// Reinsch's algorithm. With D^2 = diag(1 / weight) and a multiplier p >= 0, the spline of least
// curvature under the deviation bound has
//   (Q^T D^2 Q + p R) u = Q^T y,   values g = y - D^2 Q u,   second derivatives p u,
// and its weighted sum of squared deviations F(p) = |D Q u|^2 falls from the deviation of the
// least-squares line (p = 0) towards 0. F(p)^(-1/2) is concave and nearly linear in p, so
// Newton's method on it approaches the p with F(p) = bound monotonically from below.
//
// Each step costs a factorization of the whole band, so the steps are few. The search starts
// from the multiplier of the same problem on every eighth sample (found the same way, to a
// coarse tolerance), which on smooth data lies within a few per mille of the answer; near the
// answer it takes Halley's steps; and it stops when F is within a relative 1e-6 below the bound,
// which no drawing of the curve can show. The arrays of the search stay with each thread from
// call to call: touching fresh memory costs more than the arithmetic on it.
#include "natural_splines.h"
#include "spline_operators.h"

#include <cmath>
#include <deque>

namespace splines {
namespace {

constexpr int MaxIterations = 100;
/// Accepted deviations lie in [bound (1 - tolerance), bound].
constexpr double Tolerance = 1e-6;
/// Halley's steps are taken within this relative distance of the target deviation.
constexpr double HalleyRange = 0.1;
/// The coarse problems only place the start.
constexpr double StartTolerance = 1e-2;
/// The coarse problem takes every CoarseStep-th sample; a problem gets one when its coarse
/// problem would have at least CoarseMinimum samples.
constexpr std::size_t CoarseStep = 8;
constexpr std::size_t CoarseMinimum = 32;

double sumOfWeights(const Samples &samples) {
    double sum = 0;
    for (double w : samples.weight)
        sum += w;
    return sum;
}

double dot(const std::vector<double> &a, const std::vector<double> &b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += a[i] * b[i];
    return sum;
}

/// The weighted least-squares straight line: the smoothing spline of every bound at least its
/// deviation.
struct Line {
    explicit Line(const Samples &samples) {
        double weight = sumOfWeights(samples), sx = 0, sy = 0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            sx += samples.weight[i] * samples.x[i];
            sy += samples.weight[i] * samples.y[i];
        }
        meanX = sx / weight;
        meanY = sy / weight;
        double sxx = 0, sxy = 0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            double dx = samples.x[i] - meanX;
            sxx += samples.weight[i] * dx * dx;
            sxy += samples.weight[i] * dx * (samples.y[i] - meanY);
        }
        slope = sxx > 0 ? sxy / sxx : 0.0;
        double sum = 0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            double r = samples.y[i] - at(samples.x[i]);
            sum += samples.weight[i] * r * r;
        }
        deviation = sum;
    }
    double at(double x) const { return meanY + slope * (x - meanX); }
    void curve(const Samples &samples, SplineCurve &out) const {
        out.reset(samples.x);
        for (std::size_t i = 0; i < samples.size(); ++i)
            out.values()[i] = at(samples.x[i]);
    }

    double meanX = 0, meanY = 0, slope = 0, deviation = 0;
};

/// The system of one set of samples (at least three), solved for one multiplier at a time. The
/// storage is sized by reset(), so that the steps of the search allocate nothing.
class ReinschSystem {
public:
    /// Takes the samples, which must outlive the use of the system.
    void reset(const Samples &samples) {
        m_samples = &samples;
        m_variance.resize(samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i)
            m_variance[i] = 1 / samples.weight[i];
        m_ops.reset(samples.x);
        m_ops.curvatureMatrix(m_curvature);
        m_ops.differenceMatrix(m_variance, m_difference);
        m_ops.divideDifferences(samples.y, m_rhs);
        m_factors.resize(m_rhs.size());
        m_u.resize(m_rhs.size());
        m_ru.resize(m_rhs.size());
        m_rv.resize(m_rhs.size());
        m_spread.resize(samples.size());
    }

    /// Solves for multiplier p; false when the system cannot be solved, and then only solve()
    /// of a multiplier that was solved before makes the system usable again.
    bool solve(double p) {
        m_u = m_rhs;
        if (!m_factors.factor(m_difference, p, m_curvature, m_u))
            return false;
        m_factors.backward(m_u);
        m_ops.spread(m_u, m_spread);
        m_p = p;
        double deviation = 0;
        for (std::size_t i = 0; i < m_spread.size(); ++i)
            deviation += m_spread[i] * m_spread[i] * m_variance[i];
        m_deviation = deviation;
        return std::isfinite(m_deviation);
    }

    double multiplier() const { return m_p; }
    /// F(p) of the multiplier last solved for.
    double deviation() const { return m_deviation; }

    /// F'(p) and, when `second`, F''(p) (else 0) of the multiplier last solved for. With
    /// v = A^-1 R u:  F' = -2 (u^T R u - p u^T R v),  F'' = 6 (u^T R v - p v^T R v).
    struct Derivatives {
        double first, second;
    };
    Derivatives derivatives(bool second) {
        m_curvature.multiply(m_u, m_ru);
        double uRu = dot(m_u, m_ru);
        double uRv = m_factors.forward(m_ru);
        Derivatives d{-2 * (uRu - m_p * uRv), 0.0};
        if (second) {
            m_factors.backward(m_ru); // now v
            m_curvature.multiply(m_ru, m_rv);
            d.second = 6 * (uRv - m_p * dot(m_ru, m_rv));
        }
        return d;
    }

    /// The spline of the multiplier last solved for.
    void curve(SplineCurve &out) const {
        const Samples &s = *m_samples;
        out.reset(s.x);
        for (std::size_t i = 0; i < s.size(); ++i)
            out.values()[i] = s.y[i] - m_spread[i] * m_variance[i];
        for (std::size_t k = 0; k < m_u.size(); ++k)
            out.curvatures()[k + 1] = m_p * m_u[k];
    }

private:
    const Samples *m_samples = nullptr;
    std::vector<double> m_variance; // 1 / weight
    SplineOperators m_ops;
    BandMatrix m_curvature, m_difference;
    std::vector<double> m_rhs;
    BandFactorization m_factors;
    std::vector<double> m_u, m_ru, m_rv, m_spread;
    double m_p = 0, m_deviation = 0;
};

/// The storage of the search, kept by each thread.
struct Workspace {
    ReinschSystem system; // of the caller's samples
    struct Coarse {
        Samples samples;
        ReinschSystem system;
    };
    std::deque<Coarse> coarse; // one per coarse level, the finest first; references stay valid

    static Workspace &ofThisThread() {
        thread_local Workspace workspace;
        return workspace;
    }
};

/// The next multiplier towards F = target, or a value that is not positive when there is none.
/// g = F^(-1/2) is concave and nearly linear in p. Far from the target, Newton's step on g, which
/// from below never passes the answer; near it, Halley's step, which also takes g'' and so
/// roughly triples the correct digits where Newton's doubles them. Above the answer a step may
/// fall to 0 or below; then the step on log F over log p, which stays positive.
double nextMultiplier(ReinschSystem &system, double target) {
    double p = system.multiplier(), f = system.deviation();
    bool near = std::fabs(f / target - 1) < HalleyRange;
    ReinschSystem::Derivatives d = system.derivatives(near);
    if (!(d.first < 0))
        return -1;
    double g = 1 / std::sqrt(f), miss = g - 1 / std::sqrt(target);
    double g1 = -0.5 * d.first * g * g * g;
    double g2 = (0.75 * d.first * d.first * g * g - 0.5 * d.second) * g * g * g;
    double next = p - miss / g1;
    if (near && 2 * g1 * g1 - miss * g2 > 0)
        next = p - 2 * miss * g1 / (2 * g1 * g1 - miss * g2);
    if (f < target && !(next > 0))
        next = p * std::pow(f / target, -f / (p * d.first));
    return std::isfinite(next) ? next : -1;
}

/// Searches from `start` for the multiplier whose deviation lies in
/// [bound (1 - tolerance), bound] and leaves `system` solved at it (or at the last multiplier
/// reached when the search stops early); false when no multiplier could be solved.
bool converge(ReinschSystem &system, double bound, double tolerance, double start) {
    if (!system.solve(start) && !(start > 0 && system.solve(0)))
        return false;
    // Aiming at the middle of the accepted range lets a step from below land inside it.
    double target = bound * (1 - tolerance / 2);
    for (int i = 0; i < MaxIterations; ++i) {
        double f = system.deviation();
        if (f <= bound && f >= bound * (1 - tolerance))
            break;
        double reached = system.multiplier(), next = nextMultiplier(system, target);
        if (!(next > 0) || next == reached)
            break;
        if (!system.solve(next)) {
            system.solve(reached);
            break;
        }
    }
    return true;
}

/// Makes `coarse` every CoarseStep-th sample, and the last.
void takeCoarseSamples(const Samples &samples, Samples &coarse) {
    coarse.x.clear();
    coarse.y.clear();
    coarse.weight.clear();
    auto take = [&](std::size_t i) {
        coarse.x.push_back(samples.x[i]);
        coarse.y.push_back(samples.y[i]);
        coarse.weight.push_back(samples.weight[i]);
    };
    for (std::size_t i = 0; i < samples.size(); i += CoarseStep)
        take(i);
    if ((samples.size() - 1) % CoarseStep != 0)
        take(samples.size() - 1);
}

/// Where the search on these samples starts: 0, or the multiplier of the coarse problem, which
/// is found on coarse level `level`. The coarse sum of squares carries the coarse share w of the
/// weights, so the coarse problem gets the bound w * bound, and its multiplier, which weighs that
/// sum against the same curvature, is w times too large.
double startingMultiplier(const Samples &samples, double bound, std::size_t level) {
    if (samples.size() < CoarseStep * CoarseMinimum)
        return 0;
    std::deque<Workspace::Coarse> &levels = Workspace::ofThisThread().coarse;
    if (levels.size() <= level)
        levels.resize(level + 1);
    Workspace::Coarse &coarse = levels[level];
    takeCoarseSamples(samples, coarse.samples);
    double share = sumOfWeights(coarse.samples) / sumOfWeights(samples);
    double coarseBound = share * bound;
    if (Line(coarse.samples).deviation <= coarseBound)
        return 0;
    coarse.system.reset(coarse.samples);
    double start = startingMultiplier(coarse.samples, coarseBound, level + 1);
    if (!converge(coarse.system, coarseBound, StartTolerance, start))
        return 0;
    return share * coarse.system.multiplier();
}

} // namespace

void smoothingSpline(const Samples &samples, double bound, SplineCurve &curve) {
    // Merged pairs deviate from any curve by at least their scatter about their mean.
    double free = bound - samples.scatter;
    if (samples.size() < 3 || !(free > 0))
        return interpolatingSpline(samples, curve);
    Line line(samples);
    if (line.deviation <= free)
        return line.curve(samples, curve);
    ReinschSystem &system = Workspace::ofThisThread().system;
    system.reset(samples);
    if (!converge(system, free, Tolerance, startingMultiplier(samples, free, 0)))
        return interpolatingSpline(samples, curve);
    system.curve(curve);
}

} // namespace splines
