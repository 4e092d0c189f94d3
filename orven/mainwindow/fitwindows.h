// The windows the fitting group opens or keeps informed beside the main window's controls: the
// "Constrain parameters" dialog, the statistics dialog and the graph window's flash. The main
// window implements it with its dialogs; tests without them.
#pragma once

#include "fitting/constraints.h"
#include "spectra/spectrum.h"

namespace orven::mainwindow {

class FitWindows {
public:
    virtual ~FitWindows() = default;

    /// "Constrain parameters" on `constraints`.
    virtual void editConstraints(ConstraintSet &constraints) = 0;
    /// "Statistics..." for `s`.
    virtual void openStatistics(Spectrum &s) = 0;
    /// The fit now works on another spectrum or another formula.
    virtual void fitChanged() = 0;
    /// A finishing step of a running fit.
    virtual void fitProgressed() = 0;
    /// The next repaint of the graph window shows new fit curves, not another spectrum: it does
    /// not flash.
    virtual void quietNextGraphRepaint() = 0;
};

} // namespace orven::mainwindow
