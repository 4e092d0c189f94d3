// The texts of the statistics: the "Copy deltas" clipboard text, the readout of a correlation
// under the cursor, the lines of the a priori size list, and the colour of the χ² label.
#pragma once

#include "fitting/curvature.h"

#include <optional>
#include <string>
#include <string_view>

namespace orven {

/// "Copy deltas": for every entry its name, "=", its value (scientific, width 13, compacted),
/// "±" and its error of `kind` (scientific, width 12, compacted, or "00000000" when not
/// positive); entries separated by a TAB, the last one ended by CR LF.
std::string CopyDeltasText(const CurvatureTable &table, ErrorKind kind);

/// An error figure as the files and copies write it: scientific, width 12, compacted, or
/// "00000000" when it is not positive.
std::string ErrorText(double error);

/// Label 706 over the correlation of rows `i` and `j`: the two names joined by "_", then "=".
std::string CorrelationNameText(const CurvatureTable &table, int i, int j);
/// Label 705: the correlation (scientific, width 12, compacted), or "-----" when undefined.
std::string CorrelationText(const CurvatureCell &cell);

/// One line of the a priori size list: the name, ": " and the size (scientific, width 11,
/// compacted).
std::string AprioriLine(const StatisticsEntry &entry, double size);
/// The size typed into such a line: the absolute value of the number after ": ".
std::optional<double> AprioriSizeOf(std::string_view line);

/// Label 720: χ² with 8 decimals, empty when χ² cannot be formed (negative).
std::string Chi2Text(double chi2);

/// The colour of label 720: green when the errors are known and 0 ≤ χ² ≤ the critical χ², red
/// when χ² exceeds it, the default colour otherwise.
enum class Chi2Colour { Default, Green, Red };
Chi2Colour Chi2ColourOf(bool errorsKnown, double chi2, double criticalChi2);

} // namespace orven
