#include "spline_operators.h"

namespace splines {

SplineOperators::SplineOperators(const std::vector<double> &knots) {
    for (std::size_t i = 0; i + 1 < knots.size(); ++i)
        m_spacing.push_back(knots[i + 1] - knots[i]);
}

double SplineOperators::q(std::size_t k, std::size_t r) const {
    double before = 1 / m_spacing[k], after = 1 / m_spacing[k + 1];
    return r == 0 ? before : r == 1 ? -(before + after) : after;
}

std::vector<double> SplineOperators::divideDifferences(const std::vector<double> &values) const {
    std::vector<double> out(inner());
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] = (values[k + 2] - values[k + 1]) / m_spacing[k + 1] -
                 (values[k + 1] - values[k]) / m_spacing[k];
    return out;
}

std::vector<double> SplineOperators::spread(const std::vector<double> &u) const {
    std::vector<double> out(u.size() + 2, 0.0);
    for (std::size_t k = 0; k < u.size(); ++k)
        for (std::size_t r = 0; r < 3; ++r)
            out[k + r] += q(k, r) * u[k];
    return out;
}

BandMatrix SplineOperators::curvatureMatrix() const {
    BandMatrix m(inner());
    for (std::size_t k = 0; k < inner(); ++k) {
        m.at(k, 0) = (m_spacing[k] + m_spacing[k + 1]) / 3;
        m.at(k, 1) = m_spacing[k + 1] / 6;
    }
    return m;
}

BandMatrix SplineOperators::differenceMatrix(const std::vector<double> &variance) const {
    BandMatrix m(inner());
    for (std::size_t k = 0; k < inner(); ++k)
        for (std::size_t distance = 0; distance < 3 && k + distance < inner(); ++distance) {
            // Columns k and k + distance of Q share the rows k + distance ... k + 2.
            double sum = 0;
            for (std::size_t row = k + distance; row <= k + 2; ++row)
                sum += q(k, row - k) * variance[row] * q(k + distance, row - k - distance);
            m.at(k, distance) = sum;
        }
    return m;
}

std::vector<double> SplineOperators::applyCurvature(const std::vector<double> &u) const {
    std::vector<double> out(u.size());
    for (std::size_t k = 0; k < u.size(); ++k) {
        out[k] = (m_spacing[k] + m_spacing[k + 1]) / 3 * u[k];
        if (k >= 1)
            out[k] += m_spacing[k] / 6 * u[k - 1];
        if (k + 1 < u.size())
            out[k] += m_spacing[k + 1] / 6 * u[k + 1];
    }
    return out;
}

} // namespace splines
