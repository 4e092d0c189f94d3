/*
 * Implements the table functions of exprcalc on the variables in fake_tables, logging each lookup
 * before answering it.
 */
#include "fake_tables.h"

#include "absorption.h"

namespace exprcalc {

bool TablesAvailable() {
    return fake_tables::available;
}

float LookupMu(int16_t table, int16_t z, float energy) {
    fake_tables::lookups.push_back({table, z, energy});
    return fake_tables::answer;
}

} // namespace exprcalc
