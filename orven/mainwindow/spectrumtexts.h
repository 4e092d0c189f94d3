// How the main window names a spectrum: the header line above the header text, and the items of
// the spectrum menu.
#pragma once

#include "mainview.h"

#include "spectra/spectrum.h"

#include <string>
#include <vector>

namespace orven::mainwindow {

/// An ordinary spectrum: its file name, four blanks and its description, followed by the mode of
/// measurement except for E,mu and FEFF files. A special spectrum: what it is computed from.
std::string HeaderLine(const Spectrum &s);

/// One item per spectrum, in list order, with the command of item k 1501 + k: the number, two
/// blanks and the full path (", column " n for a spectrum of a separate column) or the short
/// description of a special spectrum. The current spectrum's item is checked.
std::vector<MenuItem> SpectrumMenu(const SpectrumList &spectra, const Spectrum *current);

} // namespace orven::mainwindow
