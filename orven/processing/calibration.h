// Energy calibration: the measured scale is moved so that the edge lands on the reference
// energy.
#pragma once

#include "processing/host.h"
#include "spectra/spectrum.h"

#include <string>

namespace orven {

/// The first step of every recalculation of an ordinary spectrum: reads the reference-energy
/// field into `ReperEnergy`, finds the edge by the spectrum's method and writes `EShift_ref` and
/// `EnergyRaw`. With calibration off `EnergyRaw` is `InitialEnergy`; a field that is not a
/// positive number (a stored reference energy that is not positive), or a user-defined method
/// without a point, leaves the calibrated energies as they were.
void Calibrate(Spectrum &s, ProcessingHost &host);

/// Sets the user-defined edge from a click at energy `x` on the calibrated scale and recomputes
/// the calibrated energies.
void SetUserReferencePoint(Spectrum &s, double x, ProcessingHost &host);

/// The shift display: "E= " and the shift with three decimals.
std::string EnergyShiftText(double shift);

} // namespace orven
