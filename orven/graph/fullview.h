// The limits that show every shown curve whole ("Maximize view").
#pragma once

#include "plotmapping.h"
#include "spectra/spectrum.h"

#include <vector>

namespace orven::graph {

/// The full-view limits of the current spectrum and the other shown ones, over their work
/// ranges. X spans the energies; the left Y axis mu, i1, the reference curve and the pre-edge
/// background (each while shown); the right Y axis i0, the derivatives of mu and of the
/// reference, the correction function and the fit's derivatives. A Y range that the current
/// spectrum shows no curve for starts from its `previous` value and is widened by the others
/// only; a range without a finite value keeps its previous value. Points that are not finite
/// are left out, and a range of one value is widened by 0.1 at each end.
PlotLimits fullViewLimits(const Spectrum &current, const std::vector<const Spectrum *> &others,
                          const PlotLimits &previous);

/// The limits with the left Y range grown by 12.5 % of its width at each end, and the right
/// Y range likewise when `rightAxis`. A range that would leave the finite numbers stays.
PlotLimits extendedY(const PlotLimits &limits, bool rightAxis);

} // namespace orven::graph
