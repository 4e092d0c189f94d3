// The energy limits and the other range and option fields that a recalculation reads first.
#pragma once

#include "spectra/spectrum.h"

#include <optional>
#include <string>

namespace orven {

/// Takes the energy limits read from the "E min" and "E max" fields (nothing: empty or not a
/// number, so the limit follows the data). Limits that leave no data (E min at or above the
/// last energy, E max at or below the first) make both automatic; then the result is false and
/// both fields are to be cleared. Sets the index range.
bool SetEnergyLimits(Spectrum &s, std::optional<double> eMin, std::optional<double> eMax);

/// The texts of the main window's range and option fields. `eMin` and `eMax` are cleared when
/// the limits had to be reset.
struct OptionFieldTexts {
    std::string eMin, eMax;
    std::string gridFirst, gridStep; // "first node=" and "dE=" of the new grid
    std::string normalizeAtE;        // the energy of normalization "at E="
    std::string smoothDerivs;        // "smooth derivs … times"
};

/// Reads the fields into the parameters of `s`: the energy limits, the new grid (when on; it
/// must have a step above 0.0001 and a first node above 1), the energy of normalization "at E="
/// (when chosen) and the smoothing passes of the derivatives (0 when not a number). False when a
/// needed field cannot be read; the grid is then left as it was.
bool ReadRangeAndOptionFields(Spectrum &s, OptionFieldTexts &fields);

} // namespace orven
