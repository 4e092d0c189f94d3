// First and second derivatives of the processed mu and the derivative of the reference curve.
#pragma once

#include "processing/span.h"
#include "spectra/spectrum.h"

namespace orven {

/// How a derivative is continued at the two ends of its range.
enum class DerivativeEnds { CopyNeighbour, Zero };

/// Central difference quotients of `y` over `x` at the inner points of `range`; the end points
/// get the neighbouring value or 0.
void CentralDifferences(const Curve &x, const Curve &y, Curve &out, IndexSpan range,
                        DerivativeEnds ends);

/// Smooths `y` over `range` `passes` times through the spline module (nothing for passes < 1).
void SmoothPasses(const Curve &x, Curve &y, int passes, IndexSpan range);

/// `MuDer`, `MuDer2` (from the unsmoothed `MuDer`, 0 at both ends), both smoothed `SmoothMuDer`
/// times, and their largest magnitudes MaxAbsDer and MaxAbsDer2. A processed range of a single
/// point leaves everything untouched.
void Derivatives(Spectrum &s);

/// `RefCurveDer` as backward differences of `RefCurve` over `EnergyRaw`, smoothed `SmoothRefDer`
/// times. Does nothing for a spectrum without a reference curve.
void RefDerivative(Spectrum &s);

} // namespace orven
