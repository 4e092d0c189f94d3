// The commands of the fitting group (identifiers 350 … 377 and "Statistics..." 999): each goes to
// the GUI-free fitting group, which shows its results through the window's controls.
#pragma once

#include "fittinghost.h"
#include "fitwindows.h"
#include "mainpresenter.h"

#include "fitting/group.h"

namespace orven::mainwindow {

class FittingCommands {
public:
    FittingCommands(MainPresenter &presenter, FitWindows &windows);

    /// Runs command `id` with notification `code`; false when it is none of the group's.
    bool onCommand(int id, int code);
    /// After any command of the window: when the current spectrum is another than the one the
    /// group works on (or `force`), the group follows it and shows its shown parameter.
    void followCurrent(bool force = false);

    FittingGroup &group() { return m_group; }
    ViewFittingHost &host() { return m_host; }

private:
    void formulaOk();
    void responseFormulaOk();
    void start();

    MainPresenter &m_p;
    FitWindows &m_windows;
    ViewFittingHost m_host;
    FittingGroup m_group;
};

} // namespace orven::mainwindow
