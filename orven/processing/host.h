// What the processing needs of the window that drives it. The main window implements it with
// Qt; tests and the batch tool implement it without.
#pragma once

#include "spectra/spectrum.h"

#include "platform/window.h"

#include <optional>
#include <string>
#include <utility>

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

    /// The window that owns the processing's message boxes (nullptr: none).
    virtual Window window() { return nullptr; }
    /// Repaints the graph window when it exists; never creates it.
    virtual void repaintGraph() {}
    /// Sets the title of the graph window.
    virtual void setGraphTitle(const std::string &) {}

    /// The text of the reference-energy field; nothing when the window has no such field, so
    /// that the spectrum's own `ReperEnergy` stands.
    virtual std::optional<std::string> referenceEnergyText() { return std::nullopt; }
    /// Shows the calibration shift ("E= -2.300") beside its delta label, or hides both.
    virtual void showEnergyShift(const std::optional<std::string> &) {}

    /// The transfer to the new grid has switched itself off: its check box is to be cleared,
    /// the first-node and step fields emptied and the node count hidden.
    virtual void newGridSwitchedOff() {}
    /// Shows the node count of the new grid ("801 new grid nodes").
    virtual void showGridNodes(const std::string &) {}

    /// The texts of the two energy fields of the range integral, lower first.
    virtual std::pair<std::string, std::string> integralLimitTexts() { return {}; }
    /// Names the curve the range integral works on ("integrate mu' between").
    virtual void setIntegralLabel(const std::string &) {}
    /// Shows the range integral; an empty text clears the result field.
    virtual void setIntegralResult(const std::string &) {}
};

/// The state a recalculation works on besides the spectrum itself.
struct ProcessingContext {
    SpectrumList &spectra;
    ProcessingHost &host;
    /// The correction curve must be computed again (set when its source changed).
    bool correctionChanged = true;
};

} // namespace orven
