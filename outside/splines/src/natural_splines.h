// Natural cubic splines (second derivative zero at both end knots) fitted to samples.
#pragma once

#include "samples.h"
#include "spline_curve.h"

namespace splines {

/// The spline through every sample; empty without samples.
SplineCurve interpolatingSpline(const Samples &samples);

/// Reinsch's smoothing spline: the least curved spline whose weighted sum of squared deviations
/// from the samples' pairs is at most `bound`.
SplineCurve smoothingSpline(const Samples &samples, double bound);

} // namespace splines
