// Formulas are kept as length-prefixed texts of at most 255 bytes: a longer text is refused with a
// message rather than cut, so that no formula is taken other than as it was typed.
#pragma once

#include "platform/window.h"

#include <cstddef>
#include <string>

namespace orven::mainwindow {

constexpr size_t MaxFormulaBytes = 255;

/// True when `text` (the bytes the formula is kept as) fits; otherwise "Length of formula must
/// be <256 characters" (caption "Error") is shown, owned by `owner`, and false returned.
bool FormulaLengthAccepted(const std::string &text, Window owner);

} // namespace orven::mainwindow
