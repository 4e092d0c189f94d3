// What the processing needs of the window that drives it. The main window implements it with
// Qt; tests and the batch tool implement it without.
#pragma once

#include "spectra/spectrum.h"

#include "platform/window.h"

namespace orven {

class ProcessingHost {
public:
    virtual ~ProcessingHost() = default;
    /// Reads the main window's range and option fields into the parameters of `s`; false when a
    /// field cannot be read (the recalculation is then cancelled silently).
    virtual bool readRangeAndOptionFields(Spectrum &) { return true; }
    /// Redraws the graph with a redraw code: 1 the current curves, 2 everything, 255 a full
    /// repaint (a missing graph window is created and shown whatever the code).
    virtual void redraw(int) {}
    /// The window that receives progress reports and stop requests of long computations
    /// (nullptr: none, so nothing is reported and nothing stops them).
    virtual Window progressWindow() { return nullptr; }
};

/// The state a recalculation works on besides the spectrum itself.
struct ProcessingContext {
    SpectrumList &spectra;
    ProcessingHost &host;
    /// The correction curve must be computed again (set when its source changed).
    bool correctionChanged = true;
};

} // namespace orven
