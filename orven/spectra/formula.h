// Compiling the formulas of a parameter block through the formula module.
#pragma once

#include "spectra/spectrum.h"

namespace orven {

/// Compiles `f.text`: every upper-case "E" becomes "z", the copy is checked with 26 letters and,
/// when it passes, compiled. A copy that fails the check stays as the replaced text. True when
/// the check passed.
bool CompileFormula(Formula &f);

/// Sets the text of `f` (at most 255 characters) and compiles it.
bool SetFormula(Formula &f, const std::string &text);

} // namespace orven
