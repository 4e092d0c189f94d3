// The mu correction: multiplication of the processed curve by f(E) from a file or a formula.
#pragma once

#include "processing/host.h"
#include "spectra/spectrum.h"

#include <string>
#include <vector>

namespace orven {

/// The path of a spectrum's correction file is kept in the parameters' owned note.
const std::string *CorrectionFile(const SpectrumParams &p);
void SetCorrectionFile(SpectrumParams &p, const std::string &path);

/// The pairs (E, f) of a correction file as consecutive doubles, ascending in E, at most 4001:
/// one pair per line, numbers separated by blanks, tabs or commas. Lines that do not start with
/// two numbers are skipped, and a repeated energy keeps its first line.
std::vector<double> ReadCorrectionPairs(const std::string &path);

/// Computes `CorrectionCurve` on the processed points when the correction is on: interpolated
/// from the correction file, or the correction formula at each energy (the first failure shows
/// "Cannot calculate formula" and ends the step). The curve is created filled with 1 on first
/// use; the graph is repainted afterwards.
void ComputeCorrectionCurve(Spectrum &s, ProcessingHost &host);

/// Multiplies `Mu` and the convolved copy by `CorrectionCurve` on the processed points when the
/// correction is on.
void ApplyCorrection(Spectrum &s);

} // namespace orven
