// The absorption-coefficient tables behind the formula function mu(Table, Z, E).
#pragma once

#include <cstdint>

namespace exprcalc {

/// True when all five table files were found beside the module when it was loaded; only then
/// is `mu` a function of the formula language.
bool TablesAvailable();

/// The mole absorption coefficient (cm²/mol) of element `z` (1 … 92) at `energy` eV from table
/// `table` (1 … 5), or −1 after a message box.
float LookupMu(int16_t table, int16_t z, float energy);

} // namespace exprcalc
