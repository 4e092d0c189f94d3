// The letters a compiled formula uses as variables.
#pragma once

#include "spectra/spectrum.h"

#include <bitset>

namespace orven {

/// Bit k is set when letter 'a' + k occurs in `compiled` as a variable. The letters inside number
/// literals (the exponent mark "e") are not variables.
std::bitset<26> VariablesOf(const CompiledFormula &compiled);

} // namespace orven
