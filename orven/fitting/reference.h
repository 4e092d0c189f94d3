// A parameter that stands for another loaded spectrum: that spectrum, shifted in energy, on the
// energies of the spectrum being fitted.
#pragma once

#include "processing/span.h"
#include "spectra/spectrum.h"

#include <vector>

namespace orven {

/// Entries of the zero tail that continues a referenced spectrum below its first energy, and
/// their spacing in eV.
constexpr int ReferenceTailEntries = 1000;
constexpr double ReferenceTailStep = 0.3;

/// Interpolates the processed mu of `reference` over its working range, with its energies
/// raised by `shift`, onto `energies` over `range` into `buffer` (only that range is written).
/// Below its first energy the reference is continued by zeros every 0.3 eV, so that a shifted
/// reference fades to 0 instead of being extrapolated. `table` is scratch space. False when
/// the reference has no processed points.
bool InterpolateReference(const Spectrum &reference, double shift, const Curve &energies,
                          IndexSpan range, std::vector<double> &table, double *buffer);

} // namespace orven
