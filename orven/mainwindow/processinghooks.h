// The main window's side of every recalculation: its range and option fields are read first,
// the graph window is redrawn last (created first when it does not exist yet), and the steps in
// between show their results in the window's fields.
#pragma once

#include "mainview.h"

#include "processing/host.h"

namespace orven::mainwindow {

class ProcessingHooks : public ProcessingHost {
public:
    ProcessingHooks(MainView &view, GraphDisplay &graph) : m_view(view), m_graph(graph) {}

    bool readRangeAndOptionFields(Spectrum &s) override;
    /// Whether a field could not be read since the last reset, which cancelled the recalculation.
    bool fieldsRefused() const { return m_refused; }
    void resetFieldsRefused() { m_refused = false; }
    /// A missing graph window is created and shown whatever the code; otherwise code 1 redraws
    /// the current curves, 2 shows everything and 255 repaints the whole picture.
    void redraw(int code) override;
    Window progressWindow() override { return m_view.handle(); }
    Window window() override { return m_view.handle(); }
    void repaintGraph() override;
    void setGraphTitle(const std::string &title) override;

    std::optional<std::string> referenceEnergyText() override;
    void showEnergyShift(const std::optional<std::string> &text) override;
    void newGridSwitchedOff() override;
    void showGridNodes(const std::string &text) override;
    std::pair<std::string, std::string> integralLimitTexts() override;
    void setIntegralLabel(const std::string &text) override;
    void setIntegralResult(const std::string &text) override;

private:
    MainView &m_view;
    GraphDisplay &m_graph;
    bool m_refused = false;
};

} // namespace orven::mainwindow
