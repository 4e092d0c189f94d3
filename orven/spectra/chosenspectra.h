// The spectra that the "Add spectra" dialog appends for the files it took: one per file, or,
// for a user format that loads its i1 columns as separate spectra, one per column letter.
#pragma once

#include "shell/startup.h"

#include <string>
#include <vector>

namespace orven {

/// Appends to the application's list a full spectrum of `type` for each file of `paths`, or,
/// when `type` is a user format and the application's current format has separate columns, one
/// per letter of its column range (each with that letter and the defaults' ModeTF). The
/// spectra are not read. Returns how many were appended.
int AppendChosenSpectra(AppState &app, const std::vector<std::string> &paths, int16_t type);

} // namespace orven
