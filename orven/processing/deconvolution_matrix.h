// Dense matrices of the deconvolution and the O(N³) steps on them: the product WᵀW, the
// smoothness penalty and the logarithm of the determinant.
#pragma once

#include <functional>
#include <optional>
#include <vector>

namespace orven {

/// A square matrix of order n held as a table of row pointers into one block, the form the
/// linear-algebra module works on. Rows are padded with zeros to a multiple of 8 doubles; the
/// routines here keep the padding zero. Routines of that module may exchange row pointers; rows
/// are always reached through the table.
class SquareMatrix {
public:
    explicit SquareMatrix(int order = 0);
    int order() const { return m_order; }
    double *operator[](int i) { return m_rows[static_cast<size_t>(i)]; }
    const double *operator[](int i) const { return m_rows[static_cast<size_t>(i)]; }
    /// The row table, for the linear-algebra module.
    double **rows() { return m_rows.data(); }
    /// The whole block, rows padded (order × paddedOrder() doubles).
    double *storage() { return m_storage.data(); }
    static int paddedOrder(int order) { return (order + 7) / 8 * 8; }
    /// Copies the rows of `other` (same order, padding included) through both tables.
    void copyFrom(const SquareMatrix &other);
    void fill(double value);

private:
    int m_order = 0;
    std::vector<double> m_storage;
    std::vector<double *> m_rows;
};

/// Σ x[j]·y[j] over j < count.
double Dot(const double *x, const double *y, int count);
/// y[j] += f·x[j] for j < count.
void AddScaled(double f, const double *x, double *y, int count);

/// Told the fraction of a long step done so far; returns false to stop it.
using StepProgress = std::function<bool(double fraction)>;

/// a := wᵀw, every element (exactly symmetric). `scratch` (same order as w) is overwritten.
/// False when `progress` asked to stop; a is then incomplete.
bool Gram(const SquareMatrix &w, SquareMatrix &a, SquareMatrix &scratch,
          const StepProgress &progress);

/// a := a + α·DᵀGD over the energies e[0 … n−1]: with g_k = 1/(e_{k+1} − e_k), row k of D
/// (k = 1 … n−2) holds g_{k−1}, −(g_{k−1} + g_k), g_k at columns k−1, k, k+1 and G weighs it
/// with g_k.
void AddSmoothnessPenalty(SquareMatrix &a, const double *e, double alpha);

/// log10 |det a| and the sign of det a.
struct LogDeterminant {
    long double log10Abs = 0; ///< −∞ when the elimination finds the matrix singular
    int sign = 1;             ///< 0 when singular
};

/// The determinant by Gaussian elimination with the module's pivot rule (with ε = 1e-14 times the
/// largest magnitude of the elements, a pivot below ε is exchanged for the first row below with
/// an element above ε in that column; elements of at most ε below a pivot are not eliminated),
/// as a sum of log10 |pivot|, so that it stays
/// finite where the product of the pivots would overflow or underflow. Destroys a (its row
/// pointers may be exchanged). `progress` is asked between panels of columns; when it refuses,
/// the result is nothing.
std::optional<LogDeterminant> Log10Determinant(SquareMatrix &a,
                                               const StepProgress &progress = nullptr);

} // namespace orven
