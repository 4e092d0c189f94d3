// The [Statistics] section of the settings file: the choices of the statistics dialog, read
// when it is created and written back when it closes.
#pragma once

#include "fitting/chi2rule.h"
#include "fitting/curvature.h"

#include "platform/profile.h"

#include <optional>
#include <string>
#include <utility>

namespace orven {

constexpr const char *StatisticsSection = "Statistics";

struct StatisticsSettings {
    /// Left and top of the dialog on the screen; nothing when none was saved.
    std::optional<std::pair<int, int>> position;
    int view = 0; ///< 0 short table, 1 full table
    double significanceLevel = 0.632;
    double regularizer = 0;
    ErrorKind errorKind = ErrorKind::Integrated;
    bool errorsKnown = false;
    bool mostProbable = false;
    ErrorSource errorSource = ErrorSource::Equal;
    std::string errorsFile = "none";
    double equalError = 1e-3;
    /// How the curvature is measured (the other method stands in when it fails).
    ErrorMethod errorMethod = ErrorMethod::Differences;
};

/// The settings of [Statistics], each with its default when it is missing or not readable.
StatisticsSettings ReadStatisticsSettings(const platform::Profile &profile);
/// Writes every key of [Statistics] (`ErrorsFile` only when a file is set), the position when
/// there is one.
void WriteStatisticsSettings(platform::Profile &profile, const StatisticsSettings &settings);

} // namespace orven
