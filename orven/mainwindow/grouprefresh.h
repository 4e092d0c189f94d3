// The refresh of each group of the main window from a spectrum: check marks, selections,
// enabling and visibility by the group's rules. Controls a rule does not name keep their state.
#pragma once

#include "mainview.h"

#include "spectra/spectrum.h"

namespace orven::mainwindow {

void RefreshCalibration(MainView &view, const Spectrum &s);
void RefreshDeconvolution(MainView &view, const Spectrum &s);
void RefreshNormalization(MainView &view, const Spectrum &s);
void RefreshCorrection(MainView &view, const Spectrum &s);
/// Also lays out the row of the base-line value: the knot count beside the knot legend, or the
/// smoothing parameter in scientific notation.
void RefreshBaseLine(MainView &view, const Spectrum &s);
void RefreshFitting(MainView &view, const Spectrum &s);
/// `on`: the principal-component analysis is switched on.
void RefreshPCA(MainView &view, bool on);

/// "show subtracted", "manual correction" and its "?" are usable while the spectrum has a
/// pre-edge background (and is not special).
void EnablePreedgeOptions(MainView &view, const Spectrum &s);

/// Enables or disables every control of `ids`.
void SetEnabled(MainView &view, std::initializer_list<int> ids, bool enabled);

} // namespace orven::mainwindow
