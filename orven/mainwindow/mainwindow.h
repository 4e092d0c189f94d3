// The main window: its form, and the bridge between its commands and the program's state.
#pragma once

#include "guiresources.h"
#include "shell/commandline.h"
#include "shell/startup.h"

#include <QWidget>

class FormLoader;

class MainWindow : public QWidget, public orven::CommandLineHost {
public:
    MainWindow(orven::AppState &app, FormLoader &loader);

    /// What the shut-down needs to know when the window closes.
    orven::ClosingState closingState() const;
    const GuiResources &resources() const { return m_resources; }

    void openAddDialog() override {}
    void postLoadProject(const std::string &) override {}
    void refreshAfterLoading() override {}

private:
    orven::AppState &m_app;
    GuiResources m_resources;
    QWidget *m_form = nullptr;
    bool m_emptyState = true;
};
