#include "spline_curve.h"

#include <algorithm>
#include <cmath>

namespace splines {

SplineCurve::SplineCurve(std::vector<double> knots, std::vector<double> values,
                         std::vector<double> curvatures)
    : m_knots(std::move(knots)), m_values(std::move(values)), m_curvatures(std::move(curvatures)) {}

double SplineCurve::endSlope(bool atStart) const {
    std::size_t n = m_knots.size();
    std::size_t a = atStart ? 0 : n - 2, b = a + 1;
    double h = m_knots[b] - m_knots[a];
    double secant = (m_values[b] - m_values[a]) / h;
    if (atStart)
        return secant - h * (2 * m_curvatures[a] + m_curvatures[b]) / 6;
    return secant + h * (m_curvatures[a] + 2 * m_curvatures[b]) / 6;
}

double SplineCurve::at(double x) const {
    std::size_t n = m_knots.size();
    if (n == 0 || std::isnan(x))
        return std::nan("");
    if (n == 1)
        return m_values[0];
    if (x <= m_knots.front())
        return m_values.front() + endSlope(true) * (x - m_knots.front());
    if (x >= m_knots.back())
        return m_values.back() + endSlope(false) * (x - m_knots.back());
    std::size_t j = std::upper_bound(m_knots.begin(), m_knots.end(), x) - m_knots.begin() - 1;
    double h = m_knots[j + 1] - m_knots[j];
    double b = (x - m_knots[j]) / h, a = 1 - b;
    return a * m_values[j] + b * m_values[j + 1] +
           ((a * a * a - a) * m_curvatures[j] + (b * b * b - b) * m_curvatures[j + 1]) * h * h / 6;
}

} // namespace splines
