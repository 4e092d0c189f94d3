#include "dataread/energy_scale.h"

#include <algorithm>
#include <vector>

namespace dataread {

bool EnergiesInKeV(std::span<const double> energies) {
    // Most files come in ascending order: they are checked without a copy.
    auto at = [](std::span<const double> e) { return [e](size_t i) { return e[i]; }; };
    if (std::is_sorted(energies.begin(), energies.end()))
        return AscendingEnergiesInKeV(energies.size(), at(energies));
    std::vector<double> sorted(energies.begin(), energies.end());
    std::sort(sorted.begin(), sorted.end());
    return AscendingEnergiesInKeV(sorted.size(), at(sorted));
}

} // namespace dataread
