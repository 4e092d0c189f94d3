/*
 * Answers table queries by a fixed rule, logging each lookup before deciding whether it fails.
 */
#include "tables_stand_in.h"

#include "absorption.h"

#include <cmath>

namespace exprcalc {

bool TablesAvailable() {
    return tables_stand_in::available;
}

float LookupMu(int16_t table, int16_t z, float energy) {
    tables_stand_in::lookups.push_back({table, z, energy});
    // The negated range also catches NaN. Table 1, z 26, energy 100 gives 2601.
    if (table == 2 || !(energy >= 10.0f && energy <= 1e5f))
        return -1.0f;
    return static_cast<float>(z) * 1000.0f / std::sqrt(energy) + static_cast<float>(table);
}

} // namespace exprcalc
