#include "band_matrix.h"

#include <algorithm>
#include <cfloat>

namespace splines {

void BandMatrix::resize(std::size_t n) {
    diag.assign(n, 0.0);
    off1.assign(n, 0.0);
    off2.assign(n, 0.0);
}

void BandMatrix::multiply(const std::vector<double> &v, std::vector<double> &out) const {
    // Only the first two and the last two rows miss some of the five diagonals.
    std::size_t n = size();
    auto row = [&](std::size_t i) {
        double sum = diag[i] * v[i];
        if (i + 1 < n)
            sum += off1[i] * v[i + 1];
        if (i + 2 < n)
            sum += off2[i] * v[i + 2];
        if (i >= 1)
            sum += off1[i - 1] * v[i - 1];
        if (i >= 2)
            sum += off2[i - 2] * v[i - 2];
        return sum;
    };
    const double *d0 = diag.data(), *d1 = off1.data(), *d2 = off2.data(), *x = v.data();
    double *to = out.data();
    for (std::size_t i = 2; i + 2 < n; ++i)
        to[i] = d0[i] * x[i] + d1[i] * x[i + 1] + d2[i] * x[i + 2] + d1[i - 1] * x[i - 1] +
                d2[i - 2] * x[i - 2];
    for (std::size_t i = 0; i < std::min<std::size_t>(n, 2); ++i) {
        to[i] = row(i);
        if (n - 1 - i >= 2)
            to[n - 1 - i] = row(n - 1 - i);
    }
}

void BandFactorization::resize(std::size_t n) {
    m_lower1.assign(n + 2, 0.0);
    m_lower2.assign(n + 2, 0.0);
    m_inverseD.resize(n);
}

// One pass down the rows; element(d, i) is A(i, i + d). The factorization is a chain of
// divisions, each waiting for the one before, so the loop keeps that chain short (1/d, one
// product, one difference) and lets the elimination of the right-hand side ride along.
template <class Element>
bool BandFactorization::factorRows(Element element, std::vector<double> &rhs) {
    double *lower1Out = m_lower1.data(), *lower2Out = m_lower2.data();
    double *inverseOut = m_inverseD.data(), *z = rhs.data();
    // Carried from the rows i - 1 and i - 2: 1/d, L(i - 1, i - 2) and the eliminated rhs.
    double inverse1 = 0, inverse2 = 0, lowerBefore = 0, z1 = 0, z2 = 0;
    for (std::size_t i = 0; i < m_inverseD.size(); ++i) {
        double off1 = i >= 1 ? element(1, i - 1) : 0.0, off2 = i >= 2 ? element(2, i - 2) : 0.0;
        double lower2 = off2 * inverse2;
        // d(i - 1) L(i, i - 1): what is left of A(i, i - 1) after the row i - 2.
        double coupling = off1 - off2 * lowerBefore;
        double lower1 = coupling * inverse1;
        double d = (element(0, i) - off2 * lower2) - (coupling * coupling) * inverse1;
        if (!(d > 0 && d <= DBL_MAX))
            return false;
        double inverse = 1 / d;
        double zi = (z[i] - lower2 * z2) - lower1 * z1;
        lower1Out[i] = lower1;
        lower2Out[i] = lower2;
        inverseOut[i] = inverse;
        z[i] = zi;
        inverse2 = inverse1;
        inverse1 = inverse;
        lowerBefore = lower1;
        z2 = z1;
        z1 = zi;
    }
    return true;
}

bool BandFactorization::factor(const BandMatrix &a, std::vector<double> &rhs) {
    const double *diagonals[] = {a.diag.data(), a.off1.data(), a.off2.data()};
    return factorRows([&](int d, std::size_t i) { return diagonals[d][i]; }, rhs);
}

bool BandFactorization::factor(const BandMatrix &a, double scale, const BandMatrix &b,
                               std::vector<double> &rhs) {
    const double *first[] = {a.diag.data(), a.off1.data(), a.off2.data()};
    const double *second[] = {b.diag.data(), b.off1.data(), b.off2.data()};
    return factorRows([&](int d, std::size_t i) { return first[d][i] + scale * second[d][i]; },
                      rhs);
}

// In the substitutions the term of the row just before comes last: it waits for that row, the
// rest need not.
double BandFactorization::forward(std::vector<double> &v) const {
    const double *lower1 = m_lower1.data(), *lower2 = m_lower2.data(), *inverse = m_inverseD.data();
    double *values = v.data(), z1 = 0, z2 = 0, energy = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        double z = (values[i] - lower2[i] * z2) - lower1[i] * z1;
        values[i] = z;
        energy += z * z * inverse[i];
        z2 = z1;
        z1 = z;
    }
    return energy;
}

void BandFactorization::backward(std::vector<double> &v) const {
    const double *lower1 = m_lower1.data(), *lower2 = m_lower2.data(), *inverse = m_inverseD.data();
    double *values = v.data(), x1 = 0, x2 = 0; // x(i + 1), x(i + 2)
    for (std::size_t i = v.size(); i-- > 0;) {
        double x = (values[i] * inverse[i] - lower2[i + 2] * x2) - lower1[i + 1] * x1;
        values[i] = x;
        x2 = x1;
        x1 = x;
    }
}

} // namespace splines
