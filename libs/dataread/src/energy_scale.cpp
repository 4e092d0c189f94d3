#include "dataread/energy_scale.h"

#include <algorithm>
#include <vector>

namespace dataread {
namespace {
constexpr double HighestKeV = 200;
constexpr double LargestKeVStep = 0.01;
} // namespace

bool EnergiesInKeV(std::span<const double> energies) {
    if (energies.size() < 2)
        return false;
    if (!std::all_of(energies.begin(), energies.end(), [](double e) { return e < HighestKeV; }))
        return false;
    // Most files come in ascending order: they are checked without a copy.
    auto stepsFit = [](std::span<const double> sorted) {
        for (size_t i = 1; i < sorted.size(); ++i)
            if (!(sorted[i] - sorted[i - 1] < LargestKeVStep))
                return false;
        return true;
    };
    if (std::is_sorted(energies.begin(), energies.end()))
        return stepsFit(energies);
    std::vector<double> sorted(energies.begin(), energies.end());
    std::sort(sorted.begin(), sorted.end());
    return stepsFit(sorted);
}

} // namespace dataread
