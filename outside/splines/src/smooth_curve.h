// Local smoothing of a sampled curve that keeps its abscissae.
#pragma once

namespace splines {

/// Smooths y[first ... last] in place `passes` times, as SmoothCurve describes.
void smoothCurve(const double *x, double *y, int passes, int first, int last);

} // namespace splines
