// The [Fitting] section of the settings file: the bell at the end of a fit and the refinement by
// Levenberg–Marquardt after the simplex.
#pragma once

#include <string>

namespace orven {

constexpr const char *FittingSection = "Fitting";

/// `Bell`: a normal end of a fit sounds the bell unless the key reads 0 (no settings file: on).
bool BellSetting(const std::string &settingsPath);

/// `Refine`: the simplex's result is refined by Levenberg–Marquardt unless the key reads 0 (no
/// settings file: on).
bool RefineSetting(const std::string &settingsPath);
/// Keeps the choice of the check box "refine by Levenberg–Marquardt" as `Refine` (1 or 0); false
/// when the file could not be written.
bool WriteRefineSetting(const std::string &settingsPath, bool refine);

} // namespace orven
