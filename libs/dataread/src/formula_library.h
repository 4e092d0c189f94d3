// The formula library exprcalc, bound when dataread is loaded and released when it is unloaded.
#pragma once

#include <cstddef>

namespace dataread {

/// Checks `text` (zero-terminated, at most 255 characters) as a formula over 52 case-sensitive
/// letters and compiles it into `compiled`, a 256-byte length-prefixed buffer. False when the
/// text is too long, exprcalc is not bound, or the check rejects the formula.
bool CompileFormula(const char *text, unsigned char compiled[256]);

/// The compiled formula's value for the columns of one row (the first 26 are the letters
/// "A" … "Z", the next 26 "a" … "z"; columns the row lacks read as `missing`). False when
/// exprcalc is not bound, or the value cannot be calculated or is not finite.
bool EvaluateFormula(const unsigned char *compiled, const double *values, size_t count,
                     double missing, double &result);

} // namespace dataread
