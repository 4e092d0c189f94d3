/*
 * Moves the statistics choices between the settings file and a StatisticsSettings. Reading maps
 * numbers outside the known choices to a fixed one, so the enums hold only named values. Writing
 * uses the same keys and number codes, which makes the two functions a pair that must change
 * together.
 */
#include "fitting/statsettings.h"

#include "spectra/keyio.h"
#include "spectra/numbers.h"

namespace orven {
namespace {

// Stands for "no value" both for the errors file and, while reading, for the position.
constexpr const char *NoFile = "none";

// Splits at the first blank: "100 50" gives (100, 50), while "none" has no blank and gives
// nothing.
std::optional<std::pair<int, int>> parsePosition(const std::string &text) {
    const size_t blank = text.find(' ');
    if (blank == std::string::npos)
        return std::nullopt;
    const std::optional<long> left = ParseInteger(std::string_view(text).substr(0, blank));
    const std::optional<long> top = ParseInteger(std::string_view(text).substr(blank + 1));
    if (!left || !top)
        return std::nullopt;
    return std::make_pair(static_cast<int>(*left), static_cast<int>(*top));
}

} // namespace

StatisticsSettings ReadStatisticsSettings(const platform::Profile &profile) {
    const KeyReader keys(profile, StatisticsSection);
    StatisticsSettings s;
    s.position = parsePosition(keys.text("Pos", NoFile));
    s.view = keys.integer("View", 0) == 1 ? 1 : 0;
    s.significanceLevel = keys.real("Significance level", "0.632", 0.632);
    s.regularizer = keys.real("regularizer", "0", 0);
    const int kind = keys.integer("WhatDelta", 2);
    // The range is tested before the cast: a stored 7 becomes Integrated instead of an enum value
    // without a name.
    s.errorKind = kind >= 0 && kind <= 2 ? static_cast<ErrorKind>(kind) : ErrorKind::Integrated;
    s.errorsKnown = keys.boolean("KnownError", false);
    s.mostProbable = keys.boolean("MostProbable", false);
    // Only 0 selects the file; other numbers mean one equal error.
    s.errorSource = keys.integer("ErrorsType", 1) == 0 ? ErrorSource::File : ErrorSource::Equal;
    s.errorsFile = keys.text("ErrorsFile", NoFile);
    s.equalError = keys.real("ErrorEqual", "1e-3", 1e-3);
    s.errorMethod =
        keys.integer("ErrorMethod", 0) == 1 ? ErrorMethod::Jacobian : ErrorMethod::Differences;
    return s;
}

void WriteStatisticsSettings(platform::Profile &profile, const StatisticsSettings &s) {
    KeyWriter keys(profile, StatisticsSection);
    if (s.position)
        keys.text("Pos",
                  std::to_string(s.position->first) + " " + std::to_string(s.position->second));
    keys.integer("View", s.view);
    keys.fixed("Significance level", s.significanceLevel);
    keys.scientific("regularizer", s.regularizer, 13);
    keys.integer("WhatDelta", static_cast<int>(s.errorKind));
    keys.integer("KnownError", s.errorsKnown ? 1 : 0);
    keys.integer("MostProbable", s.mostProbable ? 1 : 0);
    keys.text("ErrorsType", s.errorSource == ErrorSource::File ? "0" : "1");
    // The placeholder is not written, since reading supplies it again when the key is absent.
    if (s.errorsFile != NoFile)
        keys.text("ErrorsFile", s.errorsFile);
    keys.scientific("ErrorEqual", s.equalError, 12);
    // The reader takes 1 as Jacobian and other numbers as Differences, so the enum's numeric
    // values are part of the file format.
    keys.integer("ErrorMethod", static_cast<int>(s.errorMethod));
}

} // namespace orven
