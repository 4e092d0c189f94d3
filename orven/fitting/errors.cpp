/*
 * Turns the curvature table into error figures. IndependentErrors() resets every entry, lets
 * correlate() fill the correlations from the inverted matrix, then pairs the free parameters for
 * the supreme projection. The matrix work runs over a list of selected rows, so matrix index 0
 * stands for the first selected row and not for row 1. The measured curvatures must be in the
 * table beforehand, and StoreErrors() copies whatever the entries hold at that moment.
 */
#include "fitting/errors.h"

#include "fitting/symmetric.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orven {
namespace {

// The pair's own ellipse is proper and the pair not too nearly dependent.
bool pairUsable(double gii, double gjj, double gij) {
    // The sign of the product is tested first, which also keeps the division away from 0. With
    // g_ii = 4, g_jj = 9 and g_ij = 3 the product is 36, the ratio test gives 0.75 and the
    // determinant 27, so the pair passes.
    const double product = gii * gjj;
    return product > 0 && 1 - gij * gij / product >= DependenceLimit && product - gij * gij > 0;
}

// g/2 of the rows `rows`.
SquareMatrix halfCurvature(const CurvatureTable &t, const std::vector<int> &rows) {
    // Both triangles are read, so cell (j, i) must hold the same curvature as cell (i, j) before
    // the call.
    const int n = static_cast<int>(rows.size());
    SquareMatrix half(n);
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n; ++b)
            half[a][b] =
                t.cell(rows[static_cast<size_t>(a)], rows[static_cast<size_t>(b)]).curvature / 2;
    return half;
}

// The correlation of the estimates of every pair of curvature-valid parameters: the normalised
// covariance C = (g/2)⁻¹ of those parameters, r_ij = C_ij / √(C_ii·C_jj). Without a positive
// definite g there is no covariance and the pairs have no correlation; a pair that is too nearly
// dependent has none either.
void correlate(CurvatureTable &t) {
    std::vector<int> rows;
    for (int i = 1; i <= t.count(); ++i)
        if (t.entry(i).curvatureValid)
            rows.push_back(i);
    const int n = static_cast<int>(rows.size());
    const ScaledEigen covariance(halfCurvature(t, rows));
    const bool exists = covariance.positiveDefinite();
    for (int a = 0; a < n; ++a) {
        const int i = rows[static_cast<size_t>(a)];
        CurvatureCell &own = t.cell(i, i);
        own.correlation = 1;
        own.defined = true;
        for (int b = a + 1; b < n; ++b) {
            const int j = rows[static_cast<size_t>(b)];
            CurvatureCell &c = t.cell(i, j);
            if (exists && pairUsable(t.entry(i).curvature, t.entry(j).curvature, c.curvature)) {
                // For g_ii = g_jj = 4 and g_ij = 2, g/2 has the inverse (1/3)·[2 −1; −1 2], so r =
                // −0.5: with two parameters the sign is opposite to that of g_ij.
                c.correlation = covariance.inverse(a, b) /
                                std::sqrt(covariance.inverse(a, a) * covariance.inverse(b, b));
                c.defined = true;
            }
            // The loop visits the upper triangle alone; copying the whole cell keeps the lower one
            // equal, curvature included.
            t.cell(j, i) = c;
        }
    }
}

} // namespace

bool IndependentErrors(CurvatureTable &t) {
    const int n = t.count();
    for (int i = 1; i <= n; ++i) {
        StatisticsEntry &e = t.entry(i);
        e.deltaIntegrated = UndefinedError;
        e.deltaSupreme = UndefinedError;
        // This step raises χ² by 1 when the parameter moves alone: g = 8 gives δ = 0.5, and
        // ½·8·0.25 = 1.
        e.deltaIndependent = e.curvatureValid ? std::sqrt(2 / e.curvature) : UndefinedError;
    }
    correlate(t);

    for (int i = 1; i <= n; ++i) {
        StatisticsEntry &a = t.entry(i);
        if (!a.isFree())
            continue;
        // Starting from −1 lets a parameter without partners stay undefined, while the first root
        // found replaces it.
        double largest = UndefinedError;
        for (int j = 1; j <= n; ++j) {
            const StatisticsEntry &b = t.entry(j);
            if (j == i || !b.isFree())
                continue;
            // No projection is left behind by this return: a row gets a figure after passing with
            // every other free row, which rules out an invalid one.
            if (!a.curvatureValid || !b.curvatureValid || a.curvature * b.curvature < 0)
                return false;
            const double gij = t.cell(i, j).curvature;
            // One unusable pair voids the projection of the whole row, whatever the other partners
            // gave.
            if (!pairUsable(a.curvature, b.curvature, gij)) {
                largest = UndefinedError;
                break;
            }
            const double det = a.curvature * b.curvature - gij * gij;
            // For g_ii = g_jj = 4 and g_ij = 2 the determinant is 12 and the root 0.816, against
            // an independent error of 0.707.
            largest = std::max(largest, std::sqrt(2 * b.curvature / det));
        }
        a.deltaSupreme = largest;
    }
    return true;
}

bool CurvaturePositiveDefinite(const CurvatureTable &t) {
    std::vector<int> rows;
    for (int i = 1; i <= t.count(); ++i) {
        const StatisticsEntry &e = t.entry(i);
        if (!e.isFree())
            continue;
        if (!e.curvatureValid)
            return false;
        rows.push_back(i);
    }
    // The empty test comes first so that no matrix without rows is decomposed.
    return rows.empty() || ScaledEigen(halfCurvature(t, rows)).positiveDefinite();
}

void StoreErrors(const CurvatureTable &t, FitParameterList &parameters) {
    for (const StatisticsEntry &e : t.entries())
        for (FitParameter &p : parameters)
            if (std::string(1, p.name) == e.name) {
                // Undefined figures are copied as well, so −1 replaces an error left from an
                // earlier fit.
                p.errorIndependent = e.deltaIndependent;
                p.errorSupreme = e.deltaSupreme;
                p.errorIntegrated = e.deltaIntegrated;
            }
}

} // namespace orven
