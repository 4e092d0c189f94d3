// The command line, handled once when the main window has been set up.
#pragma once

#include "shell/startup.h"
#include "spectra/dropfiles.h"

#include <string>
#include <vector>

namespace orven {

/// What the command line asks of the main window, besides loading spectra.
class CommandLineHost : public LoadingHost {
public:
    /// Opens the "Add spectra" dialog (the command of the "Add" button).
    virtual void openAddDialog() = 0;
    /// Keeps the full path of the single file named on the command line.
    virtual void setCommandLineFile(const std::string &) {}
    /// Posts the request to load the project at `path`.
    virtual void postLoadProject(const std::string &path) = 0;
};

/// Handles the arguments after the program's own path: none opens the "Add spectra" dialog;
/// one is loaded only when it is a project; several are read as one spectrum each ("Unknown
/// data file format" for a file of no known type, which is left out), the last becoming current.
void HandleCommandLine(AppState &app, const std::vector<std::string> &arguments,
                       CommandLineHost &host);

} // namespace orven
