// The limits that show every shown curve whole.
#pragma once

#include "plotframe.h"
#include "spectra/spectrum.h"

#include <optional>
#include <vector>

namespace orven::graph {

/// The X range of the mu curves of `shown` over their work ranges and their Y range widened by
/// 5 % at each end (both Y axes get it). Points whose energy or mu is not finite are left out; a
/// range of a single value is widened by 0.1 (X) or 0.5 (Y) at each end. Nothing when no
/// finite point is shown.
std::optional<PlotLimits> fullViewLimits(const std::vector<const Spectrum *> &shown);

} // namespace orven::graph
