// Recognition of the layout of a data file.
#pragma once

#include "dataread.h"
#include "dataread/file_types.h"

#include <cstdint>

namespace dataread {

/// File type codes.
enum : int16_t {
    TypeUnknown = 100,
    TypeKChi = 101,
    TypeEnergyMu = 102,
    TypeFeffPaths = 103,
    TypeFeffXmu = 104,
    TypeKAmpPhase = 105,
    TypeEnergyCurrents = 107,
    TypeProject = 108,
    TypeFirstUserFormat = 112, ///< user format n has the code 111 + n
    TypeLastUserFormat = 161
};

struct TypeQuery {
    const uint8_t *allowed; ///< 32 bytes, bit k of byte k / 8 for type code k; null: none
    const char *fileName;
    const char *settingsPath; ///< null: the default markers, nothing written
    const char *formatsPath;  ///< null: no user formats
    int16_t stepRule;
    int16_t columnOrder;
};

/// Looks into the file and sets `type` to the last code the recognition assigned (codes
/// outside the allowed set included); `record` receives the user formats tried. True when the
/// file is a plain two-column numeric file.
bool DetermineType(const TypeQuery &query, int16_t &type, UserFormat &record);

} // namespace dataread
