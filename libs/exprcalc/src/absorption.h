// The absorption-coefficient tables behind the formula function mu(Table, Z, E).
#pragma once

#include <cstdint>
#include <string>

namespace exprcalc {

/// True when all five table files were found beside the module when it was loaded; only then
/// is `mu` a function of the formula language.
bool TablesAvailable();

/// The mole absorption coefficient (cm²/mol) of element `z` (1 … 92) at `energy` eV from table
/// `table` (1 … 5), or −1 after a message box. The caller checks the ranges of `table` and `z`;
/// outside them the result is −1 without a box.
float LookupMu(int16_t table, int16_t z, float energy);

/// The directory of the file that holds this code (the module, or the program it is built
/// into), with a trailing "/".
std::string ModuleDirectory();

/// What loading the module does with ModuleDirectory(): releases every loaded element, takes
/// `directory` (with a trailing "/") as the place of the five table files and decides
/// TablesAvailable() by looking for them there.
void OpenTables(const std::string &directory);

/// What unloading the module does: releases every loaded element.
void ReleaseTables();

} // namespace exprcalc
