// Symmetric matrices with at most two non-zero diagonals on each side of the main one, and their
// L D L^T factorization in linear time.
#pragma once

#include <cstddef>
#include <vector>

namespace splines {

/// The three diagonals of a symmetric band matrix: element (i, i + d), which equals (i + d, i),
/// is held at index i of diagonal d (d = 0, 1, 2); elements beyond the matrix are 0.
struct BandMatrix {
    std::size_t size() const { return diag.size(); }
    /// Makes this the zero matrix of size n, reusing the storage.
    void resize(std::size_t n);
    /// out := this * v, both of this size.
    void multiply(const std::vector<double> &v, std::vector<double> &out) const;

    std::vector<double> diag, off1, off2;
};

/// A positive definite band matrix A as L D L^T, L unit lower triangular. The storage is sized
/// by resize(), so that factoring and solving allocate nothing.
class BandFactorization {
public:
    /// Prepares for matrices of size n, reusing the storage.
    void resize(std::size_t n);

    /// Factors A = a (of the size prepared for) and replaces rhs by L^-1 rhs on the way; false
    /// when A is not positive definite in working precision.
    [[nodiscard]] bool factor(const BandMatrix &a, std::vector<double> &rhs);
    /// The same for A = a + scale * b, without forming the sum.
    [[nodiscard]] bool factor(const BandMatrix &a, double scale, const BandMatrix &b,
                              std::vector<double> &rhs);
    /// v := L^-1 v; returns the new v^T D^-1 v, which is the original v^T A^-1 v.
    double forward(std::vector<double> &v) const;
    /// v := L^-T D^-1 v, which turns the L^-1 b that factor() or forward() leave into A^-1 b.
    void backward(std::vector<double> &v) const;

private:
    template <class Element> bool factorRows(Element element, std::vector<double> &rhs);

    // Row i of L holds m_lower1[i] at (i, i - 1) and m_lower2[i] at (i, i - 2); two rows of
    // zeros past the end spare the backward substitution its special last rows.
    std::vector<double> m_lower1, m_lower2, m_inverseD;
};

} // namespace splines
