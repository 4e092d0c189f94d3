// The correlation-matrix file: the values of the parameters, their three errors and all their
// correlation coefficients as a TAB-separated text.
#pragma once

#include "fitting/curvature.h"
#include "fitting/mapfile.h"

#include <string>

namespace orven {

/// The bytes of the file, lines ended by CR LF: a header ("\" and the method the curvatures
/// were measured by, "differences" or "jacobian", then "averageP", "independ",
/// "supreme_", "integrated" and every name padded to 8 characters), then per parameter its
/// name, its value (scientific, width 13, compacted), δ_ind, δ_sup and δ_int (width 12, or
/// "00000000" when not positive) and its correlations with every parameter (width 12, "1.000000"
/// for one that reads "1.000", "-----" when undefined).
std::string CorrelationFileText(const CurvatureTable &table);

/// Writes the file in one piece and stamps it with seconds 10; "Cannot write the file <path>:
/// <reason>" when it cannot be written.
SavedFile WriteCorrelationFile(const std::string &path, const CurvatureTable &table);

} // namespace orven
