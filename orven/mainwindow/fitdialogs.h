// The fitting group's windows as the main window shows them: the "Constrain parameters" dialog,
// the statistics dialog (made by the first "Statistics..." and kept beside the main window) and
// the graph window whose flash a fit's redraws leave out.
#pragma once

#include "fitwindows.h"

#include "fitting/group.h"
#include "fitting/ui/statisticsholder.h"
#include "spectra/ui/dialogcontext.h"

#include <functional>
#include <memory>

class MIRLOTGraph;

namespace orven::mainwindow {

class WindowFitDialogs : public FitWindows {
public:
    using GraphLookup = std::function<MIRLOTGraph *()>;
    /// Dialogs owned by `window`; `graph` finds the graph window while it exists.
    WindowFitDialogs(const DialogContext &context, QWidget &window, GraphLookup graph);
    ~WindowFitDialogs() override;

    /// The statistics dialog works on the fit of `group`, which must outlive this.
    void attach(FittingGroup &group);
    /// The statistics window, once attached.
    fittingui::StatisticsWindow *statistics() const { return m_statistics.get(); }
    /// A map of the statistics dialog is being computed.
    bool mapRunning() const { return m_statistics && m_statistics->busy(); }

    void editConstraints(ConstraintSet &constraints) override;
    void openStatistics(Spectrum &s) override;
    void fitChanged() override;
    void fitProgressed() override;
    void quietNextGraphRepaint() override;

private:
    bool chooseErrorsFile(QWidget *parent, std::string &path);

    DialogContext m_context;
    QWidget &m_window;
    GraphLookup m_graph;
    std::unique_ptr<fittingui::StatisticsWindow> m_statistics;
};

} // namespace orven::mainwindow
