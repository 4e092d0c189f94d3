#include "spline_operators.h"

namespace splines {

void SplineOperators::reset(const std::vector<double> &knots) {
    m_spacing.resize(knots.size() - 1);
    m_inverse.resize(knots.size() - 1);
    for (std::size_t i = 0; i + 1 < knots.size(); ++i) {
        m_spacing[i] = knots[i + 1] - knots[i];
        m_inverse[i] = 1 / m_spacing[i];
    }
}

void SplineOperators::divideDifferences(const std::vector<double> &values,
                                        std::vector<double> &out) const {
    out.resize(inner());
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] = (values[k + 2] - values[k + 1]) * m_inverse[k + 1] -
                 (values[k + 1] - values[k]) * m_inverse[k];
}

void SplineOperators::spread(const std::vector<double> &u, std::vector<double> &out) const {
    // Row j gathers the columns j - 2, j - 1 and j, where they exist; only the first two and the
    // last two rows miss some, so the rows between take all three without asking.
    std::size_t columns = u.size();
    auto row = [&](std::size_t j) {
        double sum = 0;
        if (j < columns)
            sum += m_inverse[j] * u[j];
        if (j >= 1 && j - 1 < columns)
            sum -= (m_inverse[j - 1] + m_inverse[j]) * u[j - 1];
        if (j >= 2)
            sum += m_inverse[j - 1] * u[j - 2];
        return sum;
    };
    const double *inverse = m_inverse.data(), *v = u.data();
    double *to = out.data();
    for (std::size_t j = 2; j < columns; ++j)
        to[j] = inverse[j] * v[j] - (inverse[j - 1] + inverse[j]) * v[j - 1] +
                inverse[j - 1] * v[j - 2];
    for (std::size_t j : {std::size_t{0}, std::size_t{1}, columns, columns + 1})
        to[j] = row(j);
}

void SplineOperators::curvatureMatrix(BandMatrix &m) const {
    std::size_t n = inner();
    m.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        m.diag[k] = (m_spacing[k] + m_spacing[k + 1]) * (1.0 / 3);
        if (k + 1 < n)
            m.off1[k] = m_spacing[k + 1] * (1.0 / 6);
    }
}

void SplineOperators::differenceMatrix(const std::vector<double> &variance, BandMatrix &m) const {
    // Column k of Q holds (a_k, b_k, c_k) = (1/h_k, -1/h_k - 1/h_k+1, 1/h_k+1) in the rows k,
    // k + 1, k + 2; columns k and k + d share the rows k + d ... k + 2.
    std::size_t n = inner();
    m.resize(n);
    const double *inverse = m_inverse.data(), *v = variance.data();
    double *d0 = m.diag.data(), *d1 = m.off1.data(), *d2 = m.off2.data();
    for (std::size_t k = 0; k < n; ++k) {
        double a = inverse[k], c = inverse[k + 1], b = -(a + c);
        d0[k] = a * a * v[k] + b * b * v[k + 1] + c * c * v[k + 2];
        // The neighbour columns k + 1, k + 2 exist for all but the last rows; their elements
        // past the matrix stay 0.
        if (k + 1 < n) {
            double nextB = -(inverse[k + 1] + inverse[k + 2]);
            d1[k] = b * v[k + 1] * c + c * v[k + 2] * nextB;
        }
        if (k + 2 < n)
            d2[k] = c * v[k + 2] * inverse[k + 2];
    }
}

} // namespace splines
