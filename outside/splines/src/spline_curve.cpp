/*
 * Evaluates a piecewise cubic from knot values and second derivatives, continuing it as straight
 * lines past the end knots. The caller fills values and curvatures after a reset, since that
 * zeroes both. Evaluation remembers the last interval, so ascending abscissae seldom need the
 * binary search.
 */
#include "spline_curve.h"

#include <algorithm>
#include <cmath>

namespace splines {

void SplineCurve::reset(const std::vector<double> &knots) {
    m_knots = knots;
    m_values.assign(knots.size(), 0.0);
    m_curvatures.assign(knots.size(), 0.0);
}

// Needs two knots or more. With h = 2, values 0 and 4 and curvatures 0 and 3, the start slope is 2
// - 2 * 3 / 6 = 1.
double SplineCurve::endSlope(bool atStart) const {
    std::size_t n = m_knots.size();
    std::size_t a = atStart ? 0 : n - 2, b = a + 1;
    double h = m_knots[b] - m_knots[a];
    double secant = (m_values[b] - m_values[a]) / h;
    if (atStart)
        return secant - h * (2 * m_curvatures[a] + m_curvatures[b]) / 6;
    return secant + h * (m_curvatures[a] + 2 * m_curvatures[b]) / 6;
}

double SplineCurve::outside(double x) const {
    if (std::isnan(x))
        return x;
    // A lone knot has no interval to take a slope from, so its value holds everywhere.
    if (m_knots.size() == 1)
        return m_values[0];
    if (x <= m_knots.front())
        return m_values.front() + endSlope(true) * (x - m_knots.front());
    return m_values.back() + endSlope(false) * (x - m_knots.back());
}

void SplineCurve::evaluate(const double *x, double *y, std::ptrdiff_t stride, int first,
                           int last) const {
    std::size_t n = m_knots.size(), j = 0; // the interval knot j ... knot j + 1 of the last x
    if (n == 0)
        return;
    const double *knot = m_knots.data(), *value = m_values.data(), *curvature = m_curvatures.data();
    for (int i = first; i <= last; ++i) {
        double t = x[i * stride];
        // Written as a negation so that NaN, which fails every comparison, also goes to outside().
        if (!(n >= 2 && t > knot[0] && t < knot[n - 1])) {
            y[i * stride] = outside(t);
            continue;
        }
        // Inside, so knot j + 1 <= t means j + 2 < n.
        if (!(knot[j] <= t && t < knot[j + 1]))
            j = knot[j + 1] <= t && t < knot[j + 2]
                    ? j + 1
                    : std::upper_bound(knot, knot + n, t) - knot - 1;
        // At a knot, the usual case, the formula below gives just the knot's value.
        if (t == knot[j]) {
            y[i * stride] = value[j];
            continue;
        }
        double h = knot[j + 1] - knot[j];
        double b = (t - knot[j]) / h, a = 1 - b;
        // The cubic terms vanish at both knots. Midway, with h = 2, zero values and both
        // curvatures 1, they give -0.75 * 4 / 6 = -0.5.
        y[i * stride] =
            a * value[j] + b * value[j + 1] +
            ((a * a * a - a) * curvature[j] + (b * b * b - b) * curvature[j + 1]) * h * h / 6;
    }
}

} // namespace splines
