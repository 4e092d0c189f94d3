// The point-error file of the statistics: a text file whose first line is a title and whose
// other lines each hold an energy and the error of the spectrum at that energy. The errors are
// interpolated onto the energies of the spectrum.
#pragma once

#include "spectra/curve.h"
#include "spectra/spectrum.h"

#include "platform/window.h"

#include <string>

namespace orven {

/// Reads the pairs of `path` and interpolates them onto the energies of `s` over its working
/// range into `errors` (every other point is 0). Lines without two numbers are passed over.
/// False after the message "Cannot find file "…"" (caption "Error", owned by `owner`) when the
/// file cannot be read; `errors` is then left as it was.
bool ReadPointErrors(const std::string &path, const Spectrum &s, Curve &errors, Window owner);

} // namespace orven
