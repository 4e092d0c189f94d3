// Normalization to unity: via the post-edge average, at a chosen energy or at the maximum.
#pragma once

#include "spectra/spectrum.h"

namespace orven {

/// The kinds of `Normalize` (a negative value keeps the kind while switched off).
enum NormalizeKind : int16_t { NormalizePostEdge = 1, NormalizeAtEnergy = 2, NormalizeMaximum = 3 };

/// Chooses the normalization kind from the list. For "at E=" an energy outside the energy limits
/// moves to their middle; true when it moved (its field then shows it with three decimals).
bool ChooseNormalizeKind(SpectrumParams &p, int16_t kind);

/// Normalizes `curve` on the processed points when normalization is on: by the kind
/// `Normalize`, or `FitNormalize` for the fitted curve (`isFit`). With the background
/// subtracted, or for the fitted curve, the curve is divided by its own divisor; otherwise the
/// edge jump above `Preedge` is scaled to 1 and the background stays. A divisor of exactly 0
/// leaves the curve unchanged.
void Normalize(Spectrum &s, Curve &curve, bool isFit);

/// Normalizes `Mu`, and the convolved copy with the same divisor.
void NormalizeMu(Spectrum &s);

} // namespace orven
