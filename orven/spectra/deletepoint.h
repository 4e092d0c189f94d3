// Removing one data point from a spectrum, so that every per-point array keeps the same points.
#pragma once

#include "spectra/spectrum.h"

namespace orven {

/// A spectrum keeps at least this many points; a deletion that would leave fewer is refused.
constexpr int MinimumPointCount = 6;

/// Removes point `index` (0 … LastIndex) from every per-point array of `s`: the energies, the
/// measured and processed curves, the currents, the reference curve with its derivative and the
/// per-point flags; the points above move down by one and LastIndex decreases. The index ranges
/// keep naming the same points. A deconvolution result belongs to the old points and is dropped
/// (the processing starts from the measured mu again). False, and nothing changed, when `index`
/// is not a point of `s` or `s` has only MinimumPointCount points.
[[nodiscard]] bool DeletePoint(Spectrum &s, int index);

} // namespace orven
