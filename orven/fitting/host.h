// What the fitting needs of the window that drives it: the fields and labels of the fitting
// group, repaints of the graph, the stop signal and the owner of its messages. The main window
// implements it with Qt; tests and the batch tool implement it without.
#pragma once

#include "platform/window.h"

#include <string>

namespace orven {

/// The texts of the parameter fields as the user left them.
struct ParameterFields {
    std::string value;            // the value edit
    std::string step;             // the step edit
    std::string spectrumNumber;   // the spectrum-number edit
    bool referenceChosen = false; // "function = spectrum #" is chosen rather than "value"
};

/// What the fitting group shows of one parameter.
struct ParameterDisplay {
    char letter = 'a';
    std::string step;           // 4 decimals
    std::string value;          // empty while no value has been given
    bool referenced = false;    // "function = spectrum #" chosen
    std::string valueLabel;     // "value=" or "E shift="
    std::string spectrumNumber; // empty unless referenced
    bool absoluteStep = false;  // the face of the "%" button
};

class FittingHost {
public:
    virtual ~FittingHost() = default;

    /// The main window: owner of the fitting's messages, and the window whose left click stops a
    /// run (nullptr: none).
    virtual Window window() { return nullptr; }
    /// True once for each stop request (a left click on the main window) since the last call.
    virtual bool stopRequested();
    /// The settings file that keeps the formulas and the [Fitting] section (empty: none).
    virtual std::string settingsPath() { return {}; }
    /// The check box "refine by Levenberg–Marquardt" beside "Start": by default [Fitting]
    /// `Refine` of the settings file, on when there is none.
    virtual bool refineChosen();

    /// Label 370, after "R=".
    virtual void setRText(const std::string &) {}
    /// Label 371, the minimiser's iteration text; repainted at once.
    virtual void setIterationText(const std::string &) {}
    /// The caption of the "Start"/"Stop" button.
    virtual std::string startCaption() { return "Start"; }
    virtual void setStartCaption(const std::string &) {}

    /// The parameter fields.
    virtual ParameterFields parameterFields() { return {}; }
    /// Shows a parameter in the letter, value, step and reference fields.
    virtual void showParameter(const ParameterDisplay &) {}
    /// Empties the letter, value and step fields (no parameter to show).
    virtual void clearParameter() {}
    /// Shows a new value of the shown parameter in the value edit.
    virtual void showValue(const std::string &) {}
    /// Shows a new step of the shown parameter in the step edit.
    virtual void showStep(const std::string &) {}
    /// Repaints the "%" button with the shown parameter's step mode.
    virtual void showStepMode(bool /*absoluteStep*/) {}
    /// Label 359: "value=" or "E shift=".
    virtual void setValueLabel(const std::string &) {}
    virtual void focusValue() {}
    virtual void focusSpectrumNumber() {}
    /// The enabling of the fitting group follows the spectrum's state.
    virtual void refreshFitting() {}

    /// The graph window is to be repainted when the event loop gets to it.
    virtual void invalidateGraph() {}
    /// The spectrum's display is recalculated (stage 101) and redrawn in full, and the graph
    /// window repainted now.
    virtual void recalculateAndRepaint() {}
    /// The spectrum is recalculated and redrawn as after a change of its fitting state.
    virtual void recalculate() {}

    /// The statistics dialog, when it is open, refreshes its parameter list and χ².
    virtual void refreshStatistics() {}
};

/// A fitting message: a box owned by `owner` with the exclamation icon and an OK button.
void ShowFittingMessage(Window owner, const std::string &text, const std::string &caption);

} // namespace orven
