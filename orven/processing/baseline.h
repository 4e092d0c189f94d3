// The base line under the processed curve: a spline through knots or a smoothing spline through
// the included points, optionally subtracted.
#pragma once

#include "processing/host.h"
#include "spectra/spectrum.h"

#include <string>

namespace orven {

/// The kinds of `BaseLine` (a negative value keeps the kind while switched off).
enum BaseLineKind : int16_t { BaseLineKnots = 1, BaseLineSmoothingSpline = 2 };

constexpr int MinKnots = 3;

/// Mu of the processed curve at energy `x`, linear between neighbouring points; above `EMax`
/// along the line through the last point and the point 50 before it; continued straight from the
/// first or last two points outside the processed range. `s` must have its processed curves.
double KnotValue(const Spectrum &s, double x);

/// When the base line is on: computes `BaseLineCurve` by its kind, and when "subtract" is on
/// subtracts it from `Mu` (and the convolved copy) and sets the graph title to its integral.
void ComputeBaseLine(Spectrum &s, ProcessingHost &host);

/// The knot count after a step of the scroll buttons (`step` +1 or −1), kept within 3 … 50. The
/// knots are then distributed anew.
void StepKnotCount(SpectrumParams &p, int step);

/// The smoothing parameter after a step of the scroll buttons: up ×1.1, down ÷1.1; a result of
/// exactly 0 becomes 0.02.
double StepSmoothingParameter(double value, bool up);

/// The title of the subtracted base line: "integral=" I, ";   mean position=" M/I (0 for I = 0).
std::string BaseLineIntegralTitle(const Spectrum &s);

} // namespace orven
