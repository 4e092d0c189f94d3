// What every reading ends with: the index range, the first difference quotient of the read mu,
// the edge and the automatic pre- and post-edge ranges.
#pragma once

#include "spectra/spectrum.h"

namespace orven {

/// The edge of a spectrum: `low` the foot before it, `top` its maximum.
struct EdgePoints {
    int low = 0;
    int top = 0;
};

/// Finds the edge on InitialMu within the index range.
EdgePoints FindEdge(const Spectrum &s);

/// After a successful reading of points 0 … LastIndex: IndexRange, InitialMuDer, the edge, and
/// the pre- and post-edge ranges (placed automatically where the stored post-edge start lies
/// outside [EMin, EMax], else moved onto this spectrum's points).
void FinishReading(Spectrum &s);

} // namespace orven
