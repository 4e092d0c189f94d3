// The command line, handled once when the main window has been set up.
#pragma once

#include "shell/startup.h"

#include <string>
#include <vector>

namespace orven {

/// What the command line asks of the main window.
class CommandLineHost {
public:
    virtual ~CommandLineHost() = default;
    /// Opens the "Add spectra" dialog (the command of the "Add" button).
    virtual void openAddDialog() = 0;
    /// Posts the request to load the project at `path`.
    virtual void postLoadProject(const std::string &path) = 0;
    /// Brings the window up to date after spectra were loaded, and redraws.
    virtual void refreshAfterLoading() = 0;
};

/// Handles the arguments after the program's own path.
void HandleCommandLine(AppState &app, const std::vector<std::string> &arguments,
                       CommandLineHost &host);

} // namespace orven
