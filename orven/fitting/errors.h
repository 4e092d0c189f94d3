// The errors of the parameters from the curvature of χ²: the independent error of each
// parameter, the correlation of each pair and the supreme projection (the largest error a
// parameter has when one other parameter may follow it).
#pragma once

#include "fitting/curvature.h"
#include "spectra/sorted.h"

namespace orven {

/// Below this, 1 − g_ij² / (g_ii·g_jj) leaves a pair too nearly dependent for a correlation.
constexpr double DependenceLimit = 1e-4;

/// δ_ind = √(2 / g_ii) for every curvature-valid entry (−1 for the others), δ_int reset to −1,
/// the correlation of the estimates of every pair of valid entries, and δ_sup of every parameter
/// not fixed by "=": the largest √(2·g_jj / (g_ii·g_jj − g_ij²)) over the other such parameters
/// j, −1 when a pair is too nearly dependent or has no positive determinant, or when there is no
/// other parameter. The correlation r_ij = C_ij / √(C_ii·C_jj) normalises the covariance
/// C = (g/2)⁻¹ of the valid entries; it is undefined for a pair too nearly dependent and for
/// every pair when that g is not positive definite.
/// False when a parameter without a valid curvature has another parameter to pair with: the
/// supreme projections are then left undefined, and the integrated errors are not to be formed.
bool IndependentErrors(CurvatureTable &table);

/// Every parameter not fixed by "=" has a valid curvature and their matrix g is positive
/// definite: the curvature gives a covariance (g/2)⁻¹. True when no parameter is free.
bool CurvaturePositiveDefinite(const CurvatureTable &table);

/// Stores δ_ind, δ_sup and δ_int of every entry into the parameter of its letter.
void StoreErrors(const CurvatureTable &table, FitParameterList &parameters);

} // namespace orven
