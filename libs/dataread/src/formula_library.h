// The formula library exprcalc, bound when dataread is loaded and released when it is unloaded.
#pragma once

namespace dataread {

/// Checks `text` (zero-terminated, at most 255 characters) as a formula over 52 case-sensitive
/// letters and compiles it into `compiled`, a 256-byte length-prefixed buffer. False when the
/// text is too long, exprcalc is not bound, or the check rejects the formula.
bool CompileFormula(const char *text, unsigned char compiled[256]);

} // namespace dataread
