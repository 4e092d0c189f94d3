// The pre-edge background: a least-squares sum of chosen powers of E over the pre-edge region,
// and the region markers that the graph window drags.
#pragma once

#include "spectra/spectrum.h"

namespace orven {

/// The powers of E a background may use, lowest first; `Background[k]` selects power k − 5.
constexpr int LowestPower = -5, HighestPower = 5;

/// The number of selected powers.
int SelectedPowers(const SpectrumParams &p);

/// Fits the background of the processed curve: places the pre-edge region (widened to at least
/// one point more than the selected powers, with `BackBegE`/`BackEndE` following), fits the
/// selected powers to its points and, with a manual correction, to the extra point, and writes
/// `Preedge` over the processed points. Without powers `Preedge` is 0 everywhere.
void FitBackground(Spectrum &s);

/// Subtracts `Preedge` from `Mu` and from the convolved copy when "show subtracted" is on.
void SubtractBackground(Spectrum &s);

/// What the graph window reports about the region markers.
enum class RegionMarker {
    ExtraPointMoved = 0, // recompute the background
    PreedgeBegin = 10,
    PreedgeEnd = 11,
    PostedgeBegin = 20,
    PostedgeEnd = 21
};

/// Moves a region marker to the processed point at `energy` (ignored unless the energy lies
/// strictly inside the processed range) and stores its index and energy.
void MoveRegionMarker(Spectrum &s, RegionMarker marker, float energy);

/// Sets PreedgeFirst/PreedgeLast from `BackBegE`/`BackEndE` the way the markers place them.
void PlacePreedgeMarkers(Spectrum &s);

} // namespace orven
