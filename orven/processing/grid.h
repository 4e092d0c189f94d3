// The transfer of the processed curve onto a new equidistant energy grid.
#pragma once

#include "processing/host.h"
#include "spectra/spectrum.h"

namespace orven {

/// The step of a grid must lie above this (eV).
constexpr double MinimumGridStep = 0.0001;

/// A grid with a first node above 1 eV and a step above MinimumGridStep.
bool GridValid(const SpectrumParams &p);

/// When the transfer is on and its grid valid: nodes EMinGrid + i·dENew for i = 0 … 4000 into
/// `Energy`, the processed range moved to the nodes inside the energy limits (node 0 is never
/// processed) and `Mu` (and the convolved copy) interpolated onto them. A grid that misses the
/// measured energies switches the transfer off.
void NewGrid(Spectrum &s, ProcessingHost &host);

} // namespace orven
