// Placeholder until the tables are built: no table is available.
#include "absorption.h"

namespace exprcalc {
bool TablesAvailable() { return false; }
float LookupMu(int16_t, int16_t, float) { return -1.0f; }
} // namespace exprcalc
