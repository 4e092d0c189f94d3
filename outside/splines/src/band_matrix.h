// Symmetric matrices with at most two non-zero diagonals on each side of the main one, solved
// through an L D L^T factorization in linear time.
#pragma once

#include <cstddef>
#include <vector>

namespace splines {

class BandMatrix {
public:
    explicit BandMatrix(std::size_t n) : m_diag(n, 0.0), m_off1(n, 0.0), m_off2(n, 0.0) {}

    std::size_t size() const { return m_diag.size(); }
    /// Element (i, i + distance) for distance 0, 1 or 2, which equals (i + distance, i).
    double &at(std::size_t i, std::size_t distance) {
        return distance == 0 ? m_diag[i] : distance == 1 ? m_off1[i] : m_off2[i];
    }
    double at(std::size_t i, std::size_t distance) const {
        return distance == 0 ? m_diag[i] : distance == 1 ? m_off1[i] : m_off2[i];
    }
    /// this += factor * other
    void add(const BandMatrix &other, double factor);

    /// Factors the matrix; false when it is not positive definite (in working precision).
    bool factor();
    /// Solves (factored matrix) * v = b in place.
    void solve(std::vector<double> &b) const;

private:
    std::vector<double> m_diag, m_off1, m_off2;
    // After factor(): D and the two sub-diagonals of the unit lower triangle L.
    std::vector<double> m_d, m_l1, m_l2;
};

} // namespace splines
