// Energies as data files give them: most in eV, some in keV. A file in keV is told by its
// values, whatever its header says.
#pragma once

#include <span>

namespace dataread {

/// The energies a reading accepts, in eV.
constexpr double LowestEnergy = 100;
constexpr double HighestEnergy = 200000;

/// True when energies (in any order) are in keV: at least two, all below 200, and every step
/// between neighbours in ascending order below 0.01. No spectrum in eV has such steps, and no
/// edge in keV lies above 200.
bool EnergiesInKeV(std::span<const double> energies);

} // namespace dataread
