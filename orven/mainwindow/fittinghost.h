// The fitting group's host over the main window's controls: the parameter fields, the labels
// R= and iter, the Start caption and the refine box by identifier, and the recalculations and
// repaints through the presenter.
#pragma once

#include "fitwindows.h"
#include "mainpresenter.h"

#include "fitting/host.h"

namespace orven::mainwindow {

class ViewFittingHost : public FittingHost {
public:
    ViewFittingHost(MainPresenter &presenter, FitWindows &windows)
        : m_p(presenter), m_windows(windows) {}

    /// While kept, the parameter fields keep what was typed into them when the same parameter
    /// is shown again: "ok" beside the formula takes the typed value after accepting the
    /// formula. Showing another parameter ends the keeping.
    void keepTypedFields(bool keep) { m_keepTyped = keep; }

    Window window() override;
    std::string settingsPath() override;
    bool refineChosen() override;
    void setRText(const std::string &text) override;
    void setIterationText(const std::string &text) override;
    std::string startCaption() override;
    void setStartCaption(const std::string &caption) override;
    ParameterFields parameterFields() override;
    void showParameter(const ParameterDisplay &d) override;
    void clearParameter() override;
    void showValue(const std::string &text) override;
    void showStep(const std::string &text) override;
    void showStepMode(bool absoluteStep) override;
    void setValueLabel(const std::string &text) override;
    void focusValue() override;
    void focusSpectrumNumber() override;
    void refreshFitting() override;
    void invalidateGraph() override;
    void recalculateAndRepaint() override;
    void recalculate() override;
    void refreshStatistics() override;

private:
    MainView &view() { return m_p.view(); }

    MainPresenter &m_p;
    FitWindows &m_windows;
    bool m_keepTyped = false;
};

} // namespace orven::mainwindow
