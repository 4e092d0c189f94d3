// Natural cubic splines (second derivative zero at both end knots) fitted to samples.
#pragma once

#include "samples.h"
#include "spline_curve.h"

namespace splines {

/// Makes `curve` the spline through every sample; empty without samples.
void interpolatingSpline(const Samples &samples, SplineCurve &curve);

/// Makes `curve` Reinsch's smoothing spline: the least curved spline whose weighted sum of
/// squared deviations from the samples' pairs is at most `bound`.
void smoothingSpline(const Samples &samples, double bound, SplineCurve &curve);

} // namespace splines
