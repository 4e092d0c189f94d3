// The integral of the shown curve between the two energies of the main window's fields.
#pragma once

#include "processing/host.h"
#include "spectra/spectrum.h"

namespace orven {

/// Clears the result field, names the first shown curve of mu, mu' and mu'' in the label and,
/// when both energies are numbers that bound part of the processed range (lower below upper),
/// shows the trapezoidal integral of that curve over the processed points from the first point
/// at or above the lower energy to the last point below the upper one, with 5 decimals.
void RangeIntegral(Spectrum &s, ProcessingHost &host);

} // namespace orven
