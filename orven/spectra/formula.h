// Compiling the formulas of a parameter block through the formula module.
#pragma once

#include "spectra/spectrum.h"

#include "platform/window.h"

#include <cstddef>
#include <string>

namespace orven {

/// Formulas are kept as length-prefixed texts of at most this many bytes.
constexpr size_t MaxFormulaBytes = 255;

/// True when `text` (the bytes the formula is kept as) fits; otherwise "Length of formula must
/// be <256 characters" (caption "Error") is shown, owned by `owner`: a longer text is refused
/// rather than cut, so that no formula is taken other than as it was typed.
bool FormulaLengthAccepted(const std::string &text, Window owner);

/// Compiles `f.text`: every upper-case "E" becomes "z", the copy is checked with 26 letters and,
/// when it passes, compiled. A copy that fails the check stays as the replaced text. True when
/// the check passed.
bool CompileFormula(Formula &f);

/// Sets the text of `f` (at most 255 characters) and compiles it.
bool SetFormula(Formula &f, const std::string &text);

} // namespace orven
