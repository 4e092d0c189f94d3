#include "band_matrix.h"

#include <cmath>

namespace splines {

void BandMatrix::add(const BandMatrix &other, double factor) {
    for (std::size_t i = 0; i < size(); ++i) {
        m_diag[i] += factor * other.m_diag[i];
        m_off1[i] += factor * other.m_off1[i];
        m_off2[i] += factor * other.m_off2[i];
    }
}

bool BandMatrix::factor() {
    std::size_t n = size();
    m_d.assign(n, 0.0);
    m_l1.assign(n, 0.0);
    m_l2.assign(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        double d = m_diag[i];
        if (i >= 1)
            d -= m_l1[i - 1] * m_l1[i - 1] * m_d[i - 1];
        if (i >= 2)
            d -= m_l2[i - 2] * m_l2[i - 2] * m_d[i - 2];
        if (!(d > 0) || !std::isfinite(d))
            return false;
        m_d[i] = d;
        double off1 = m_off1[i];
        if (i >= 1)
            off1 -= m_l2[i - 1] * m_d[i - 1] * m_l1[i - 1];
        m_l1[i] = i + 1 < n ? off1 / d : 0.0;
        m_l2[i] = i + 2 < n ? m_off2[i] / d : 0.0;
    }
    return true;
}

void BandMatrix::solve(std::vector<double> &b) const {
    std::size_t n = size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i >= 1)
            b[i] -= m_l1[i - 1] * b[i - 1];
        if (i >= 2)
            b[i] -= m_l2[i - 2] * b[i - 2];
    }
    for (std::size_t i = 0; i < n; ++i)
        b[i] /= m_d[i];
    for (std::size_t i = n; i-- > 0;) {
        if (i + 1 < n)
            b[i] -= m_l1[i] * b[i + 1];
        if (i + 2 < n)
            b[i] -= m_l2[i] * b[i + 2];
    }
}

} // namespace splines
