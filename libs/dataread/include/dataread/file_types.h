// The codes of the file types that the system reads beyond those of its original set: they lie
// above 200, so that callers asking for the original set (102, 104, 107, 112 … 200) never see
// them.
#pragma once

#include <cstdint>

namespace dataread {

enum : int16_t {
    TypeXdi = 201,           ///< an XDI file, read by its column names
    TypeLabelled = 202,      ///< columns named by a label line; a SPEC file's scans
    TypeAthenaProject = 203, ///< a project of another program, its mu(E) groups
};

} // namespace dataread
