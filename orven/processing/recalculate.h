// The recalculation chain: one fixed order of processing steps from the measured data to the
// shown curves, then the special spectra and the redraw.
#pragma once

#include "processing/host.h"
#include "spectra/spectrum.h"

#include <cstdint>

namespace orven {

/// How much of the chain runs. The stages 1 … 5 (grid, background, correction, normalization,
/// base line) name the step that changed and run exactly like a full processing.
enum RecalcStage : uint8_t {
    StageFull = 0,
    StageGrid = 1,
    StageBackground = 2,
    StageCorrection = 3,
    StageNormalization = 4,
    StageBaseLine = 5,
    StageDerivatives = 100, // derivatives and display only
    StageDisplay = 101      // display only: special spectra and the range integral
};

/// How the graph is refreshed at the end.
enum RedrawCode : uint8_t { RedrawNone = 0, RedrawCurrent = 1, RedrawAll = 2, RedrawFull = 255 };

/// Rebuilds the processed curves of `s`: with `checkLimits` the window's range and option fields
/// are read first (a field that cannot be read cancels everything silently; changed limits make
/// the redraw show everything). Then calibration and index range, and below stage 100 the copy of
/// the source curve, the new grid, the correction curve when marked as changed, the pre-edge
/// background, the correction and the normalization; the special spectra; below stage 100 the
/// base line; up to stage 100 the derivatives; the range integral; the redraw unless `redraw` is 0.
void Recalculate(ProcessingContext &context, Spectrum &s, bool checkLimits, uint8_t stage,
                 uint8_t redraw);

} // namespace orven
