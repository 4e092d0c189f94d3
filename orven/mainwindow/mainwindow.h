// The main window: its form, the graph of the loaded spectra, and the bridge between the
// program's state and the loading of spectra and projects.
#pragma once

#include "guiresources.h"
#include "processing/host.h"
#include "shell/commandline.h"
#include "shell/startup.h"

#include <QWidget>

#include <memory>

class FormLoader;
class GraphView;
class QLabel;

class MainWindow : public QWidget, public orven::CommandLineHost, public orven::ProcessingHost {
public:
    MainWindow(orven::AppState &app, FormLoader &loader);
    ~MainWindow() override;

    /// What the shut-down needs to know when the window closes.
    orven::ClosingState closingState() const;
    const GuiResources &resources() const { return m_resources; }

    // Loading spectra (command line, dropped files, projects).
    void openAddDialog() override {}
    void postLoadProject(const std::string &path) override;
    orven::ReaderHost &readerHost() override;
    void leaveEmptyState() override { m_emptyState = false; }
    void recalculate(orven::Spectrum &s, bool redraw) override;
    void refreshAfterLoading() override;

    // The processing's window.
    void redraw(int code) override;
    Window window() override;
    Window progressWindow() override { return window(); }

    /// Loads the project at `path`, replacing every spectrum.
    void loadProject(const std::string &path);
    /// Returns to the state without spectra.
    void enterEmptyState();

private:
    class ProjectAdapter;
    class WrongDataDialog;

    orven::AppState &m_app;
    GuiResources m_resources;
    QWidget *m_form = nullptr;
    QLabel *m_header = nullptr;
    GraphView *m_graph = nullptr;
    std::unique_ptr<orven::ReaderHost> m_reader;
    bool m_emptyState = true;
    bool m_onlyCurrentVisible = false;
};
