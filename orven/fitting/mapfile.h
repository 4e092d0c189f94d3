// The χ² map as a grid file in the Surfer ASCII grid format ("DSAA"): the pixel counts, the
// ranges, the range of the values (0 … 1), and the relative densities row by row from the
// bottom row (ymin) up.
#pragma once

#include "fitting/chi2map.h"

#include <string>

namespace orven {

/// The bytes of the map file of `mode`, lines ended by CR LF. A density is written in scientific
/// form of width 12 above 1e-9 and of width 11 otherwise, compacted, the maximum as "1.000e+0";
/// a cell the computation did not reach is written as Surfer's blank value.
std::string MapFileText(const Chi2Map &map, MapMode mode);

/// The text of a value of a grid line.
std::string MapValueText(double density);

struct SavedFile {
    bool ok = false;
    std::string message; ///< shown with caption "Error" when not ok
};

/// Writes the map file to `path` in one piece and stamps it with seconds 10; "Cannot write the
/// file <path>: <reason>" when it cannot be written (an old file then stays as it was).
SavedFile WriteMapFile(const std::string &path, const Chi2Map &map, MapMode mode);

/// Writes `text` to `path` in one piece and stamps it with seconds 10.
SavedFile WriteStampedFile(const std::string &path, const std::string &text);

} // namespace orven
