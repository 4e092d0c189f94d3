// χ² of a fit: how it is formed from the residuals of a vertex (one error for every point, or
// an error per point from a file), the degrees of freedom it is judged with, and the scaling
// that gives the fitted point χ² = ν when the errors are not known.
#pragma once

#include "fitting/constraints.h"
#include "fitting/workspace.h"
#include "spectra/curve.h"

#include <cstdint>
#include <memory>

namespace orven {

/// Where the errors of the points come from (radios 713 "from file", 714 "set equal").
enum class ErrorSource : uint8_t { File = 0, Equal = 1 };

/// How χ² of a vertex is formed.
struct Chi2Rule {
    bool errorsKnown = false;
    ErrorSource source = ErrorSource::Equal;
    /// The error of every point for the source "set equal".
    double sigma = 1e-3;
    /// The error of each point of the spectrum grid for the source "from file" (none read: every
    /// point counts with its plain squared residual).
    std::shared_ptr<const Curve> pointErrors;
    /// The number of points of the working range at the last refresh.
    double points = 0;
};

/// χ² of the residuals fit − measured over the range: Σ r² (over σ² when the errors are known)
/// for equal errors, Σ (r/e)² for errors per point (r² where e ≤ 0); scaled by the points of the
/// last refresh over the points of the range. That is SquaresFactor · Σ ρ_i² of the point
/// residuals ρ_i.
double VertexChi2(const ComparedCurves &curves, const Chi2Rule &rule);

/// The error e_i of point i with errors per point, else 0 (no error of its own).
double PointError(const Chi2Rule &rule, int i);
/// The residual ρ_i of point i in χ²: r/e with errors per point (r where e ≤ 0), else r.
double PointResidual(const ComparedCurves &curves, const Chi2Rule &rule, int i);
/// The factor of Σ ρ_i² in χ² over `points` points: 1/σ² for one known error, times the points
/// of the last refresh over `points`.
double SquaresFactor(const Chi2Rule &rule, int points);

/// The χ² function of the fitting workspace for `rule` (it keeps its own copy of the rule).
FitWorkspace::Chi2Function Chi2FunctionOf(Chi2Rule rule);

/// N, P and ν of the statistics.
struct Degrees {
    int points = 0;     ///< N: points of the working range
    int parameters = 0; ///< P: free parameters, or all of them when none is free
    int nu = 0;         ///< ν = N − P
};

/// The degrees of freedom of the workspace's fit: parameters fixed by "=" do not count.
Degrees CountDegrees(const FitWorkspace &workspace, const ConstraintSet &constraints);

/// The factor from raw χ² to the χ² the statistics show and use.
struct Chi2Scale {
    double factor = 1;
    double operator()(double raw) const { return raw * factor; }
};

/// With unknown errors, ν > 0 and a positive raw χ² at the fitted point, χ² is scaled by
/// ν / (raw χ² of the fitted point), so that the fitted point has χ² = ν; otherwise raw values
/// are used.
Chi2Scale ScaleOf(bool errorsKnown, int nu, double rawFitted);

} // namespace orven
