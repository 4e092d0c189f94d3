// Energies as data files give them: most in eV, some in keV. A file in keV is told by its
// values, whatever its header says.
#pragma once

#include <cstddef>
#include <span>

namespace dataread {

/// The energies a reading accepts, in eV.
constexpr double LowestEnergy = 100;
constexpr double HighestEnergy = 200000;

/// The energies a file in keV gives at most, and its largest step between neighbours.
constexpr double HighestKeV = 200;
constexpr double LargestKeVStep = 0.01;

/// True when energies (in any order) are in keV: at least two, all below 200, and every step
/// between neighbours in ascending order below 0.01. No spectrum in eV has such steps, and no
/// edge in keV lies above 200.
bool EnergiesInKeV(std::span<const double> energies);

/// The same for `count` energies in ascending order, `energy(i)` the i-th.
template <class Energy> bool AscendingEnergiesInKeV(size_t count, Energy energy) {
    if (count < 2 || !(energy(count - 1) < HighestKeV))
        return false;
    for (size_t i = 1; i < count; ++i)
        if (!(energy(i) - energy(i - 1) < LargestKeVStep))
            return false;
    return true;
}

} // namespace dataread
