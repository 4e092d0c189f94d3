// "Apply to all spectra": copying a group of processing settings from the current spectrum to
// every other ordinary spectrum, then recalculating them.
#pragma once

#include "processing/host.h"
#include "spectra/spectrum.h"

#include <functional>

namespace orven {

/// The groups of the "Apply to all spectra" menu, by their command identifiers.
enum class PropertyGroup {
    Calibration = 1050,
    LimitsAndGrid = 1051,
    Background = 1052,
    Correction = 1053,
    Normalization = 1054,
    BaseLine = 1055,
    Fitting = 1056,
    View = 1057,
    All = 1058
};

/// Evaluates the fit of a spectrum once (the fitting group's single evaluation).
using FitEvaluator = std::function<void(Spectrum &)>;

/// Copies the settings of `group` from `source` to `target` with the follow-up each group asks
/// for (index ranges, pre-edge indices, the correction curve, the base line, a fit evaluation).
void CopyPropertyGroup(const Spectrum &source, Spectrum &target, PropertyGroup group,
                       ProcessingHost &host, const FitEvaluator &evaluateFit);

/// For every spectrum of the list other than `current` and not special: copies the group and
/// recalculates it without a redraw; at the end `current` is recalculated and everything shown.
void ApplyToAllSpectra(ProcessingContext &context, Spectrum &current, PropertyGroup group,
                       const FitEvaluator &evaluateFit);

} // namespace orven
