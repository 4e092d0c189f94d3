// The main window: dialog 200, whose controls edit the processing parameters of the current
// spectrum, and the graph window it owns. The widgets are a passive view; the rules are the
// presenter's and the commands' (maincommands.h), to which every control reports.
#pragma once

#include "dialogbase.h"
#include "guiresources.h"
#include "maincommands.h"
#include "mainpresenter.h"

#include "shell/commandline.h"
#include "shell/startup.h"

#include <memory>
#include <string>

class FormLoader;
class MIRLOTGraph;
using GraphWindow = MIRLOTGraph;

namespace orven::mainwindow {
class FittingCommands;
class FormView;
class LongRuns;
class RemovalNotice;
class WindowFitDialogs;
class WindowFileHost;
} // namespace orven::mainwindow

// The fonts and brushes exist before the dialog base, which takes them.
struct MainWindowResources {
    explicit MainWindowResources(orven::AppState &app) : guiResources(MakeGuiResources(app)) {}
    GuiResources guiResources;
};

class MainWindow : private MainWindowResources, public DialogBase, public orven::CommandLineHost {
public:
    MainWindow(orven::AppState &app, FormLoader &loader);
    ~MainWindow() override;

    /// What the shut-down needs to know when the window closes.
    orven::ClosingState closingState() const;
    const GuiResources &resources() const { return guiResources; }
    orven::mainwindow::MainPresenter &presenter() { return *m_presenter; }
    /// The graph window while it exists.
    GraphWindow *graphWindow() const;

    // Loading spectra (command line, projects).
    /// A start without spectra: the window waits in its empty state and opens the "Add spectra"
    /// dialog once it is shown.
    void openAddDialog() override;
    void setCommandLineFile(const std::string &path) override { m_commandLineFile = path; }
    void postLoadProject(const std::string &path) override;
    orven::ReaderHost &readerHost() override;
    orven::FormatDefiner formatDefiner() override;
    void leaveEmptyState() override;
    void recalculate(orven::Spectrum &s, bool redraw) override;
    void refreshAfterLoading() override;

    /// Loads the project at `path`, replacing every spectrum.
    void loadProject(const std::string &path);
    /// A fit, a deconvolution or a map of the statistics dialog is running: the window then
    /// neither closes, takes dropped files, loads projects nor obeys commands until it ends.
    bool longRunActive() const;
    orven::mainwindow::FittingCommands &fitting() { return *m_fitting; }
    orven::mainwindow::WindowFitDialogs &fitDialogs() { return *m_fitDialogs; }

protected:
    void onCommand(int id, int code) override;
    /// Escape does not close the main window.
    void reject() override {}
    /// Closing the window ends the program: a dialog still open over it is cancelled.
    void closeEvent(QCloseEvent *event) override;
    /// The right button released over the window opens the "Apply to all spectra" pop-up.
    void mouseReleaseEvent(QMouseEvent *event) override;
    /// Files dropped on the window become spectra.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    class Graph;
    class ProjectAdapter;
    class WrongDataQuestion;

    void placeFromSettings();

    orven::AppState &m_app;
    FormLoader &m_loader;
    std::unique_ptr<orven::mainwindow::FormView> m_view;
    std::unique_ptr<Graph> m_graph;
    std::unique_ptr<orven::mainwindow::MainPresenter> m_presenter;
    std::unique_ptr<orven::ReaderHost> m_reader;
    // Outlives everything the commands act on.
    std::unique_ptr<orven::mainwindow::LongRuns> m_runs;
    std::unique_ptr<orven::mainwindow::WindowFileHost> m_files;
    std::unique_ptr<orven::mainwindow::RemovalNotice> m_removalNotice;
    std::unique_ptr<orven::mainwindow::MainCommands> m_commands;
    std::unique_ptr<orven::mainwindow::FittingCommands> m_fitting;
    // Declared after the fitting, which its statistics dialog works on: it goes first.
    std::unique_ptr<orven::mainwindow::WindowFitDialogs> m_fitDialogs;
    std::string m_commandLineFile;
};
