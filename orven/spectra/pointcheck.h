// The check of the points a reader made before they become a spectrum: every energy within the
// range of X-ray absorption measurements and every mu a finite number, so that no infinity or
// undefined number reaches a result unsaid.
#pragma once

#include "spectra/currents.h"

#include "platform/window.h"

#include <optional>
#include <string>
#include <vector>

namespace orven {

/// The energies a spectrum's points may have, in eV.
constexpr double LowestEnergy = 1, HighestEnergy = 1e6;

/// The message for the first point, in energy order, whose energy lies outside LowestEnergy …
/// HighestEnergy or whose mu is not a finite number; nothing when every point is sound.
std::optional<std::string> UnsoundPointText(const std::vector<MeasuredPoint> &points);

/// False after showing UnsoundPointText (caption "Error", owned by `owner`) when a point is not
/// sound.
bool CheckPoints(const std::vector<MeasuredPoint> &points, Window owner);

} // namespace orven
