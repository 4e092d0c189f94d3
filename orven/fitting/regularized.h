// Integrated errors with regularisation: the parameters not fixed by "=" form the matrix
// A = g/2 + c·D, where g is their curvature matrix, c the regularisation constant and D the
// diagonal of 1/s² for the a priori space sizes s of the parameters; δ_int is the square root of
// the diagonal of A⁻¹, found from the eigen-decomposition of A scaled to a unit diagonal. The "most
// probable" constant is the c that maximises c^(F/2 − 1) / √det A for F such parameters.
#pragma once

#include "fitting/curvature.h"
#include "spectra/sorted.h"

#include "platform/window.h"

#include <optional>
#include <string>
#include <vector>

namespace orven {

/// The a priori space size a new parameter starts with.
constexpr double DefaultAprioriSize = 2e20;

struct RegularizationRequest {
    /// The constant of edit 729; nothing when it is not readable, which asks for the most
    /// probable one.
    std::optional<double> constant;
    /// Check box 730 "most probable".
    bool mostProbable = false;
    /// The error kind shown: with "integrated" the negative-determinant message also suggests a
    /// larger regularizer.
    ErrorKind kind = ErrorKind::Integrated;
    /// The owner of the messages.
    Window owner = nullptr;
};

struct RegularizationOutcome {
    /// The matrix could be decomposed and the integrated errors were formed.
    bool done = false;
    /// The constant used.
    double constant = 0;
    /// The constant was chosen as the most probable one (edit 729 and check box 730 then show it).
    bool chosen = false;
    /// tr(A⁻¹ · g/2), the number of parameters the data determine (label 733).
    double trace = 0;
    /// det A of the regularised matrix, from its decomposition scaled to a unit diagonal.
    long double determinant = 0;
};

/// The a priori size of each row of `table`, taken from the parameter of its letter (the
/// default size for a letter without one).
std::vector<double> AprioriSizes(const CurvatureTable &table, const FitParameterList &parameters);

/// Forms δ_int of the entries not fixed by "=" (δ_int stays −1 where the diagonal of A⁻¹ is not
/// a positive number or the entry has no valid curvature). `sizes` holds the a priori size of
/// every row. Shows "More than 50 iterations are required to determine any one eigenvector" when
/// the decomposition does not converge, and "Negative det |g|, you should continue fitting" (with
/// " or increase regularizer" for the integrated kind) when det A < 0, both with caption "Error".
/// The most probable constant has no result, after "Cannot find the most probable regularizer"
/// (caption "Error"), when the score still rises at the end of its coarse scan (its maximum lies
/// beyond the constants searched) or when the constant found gives a trace below 0 or above the
/// number of parameters (g is then not positive semi-definite).
RegularizationOutcome IntegratedErrors(CurvatureTable &table, const std::vector<double> &sizes,
                                       const RegularizationRequest &request);

/// Label 733 and edit 729: the trace and the constant, scientific of width 14, compacted.
std::string RegularizationText(double value);

} // namespace orven
