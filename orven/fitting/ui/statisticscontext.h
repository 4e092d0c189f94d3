// What the statistics dialog works with: the program's forms and fonts, its settings file, and
// the fit of the main window (the spectra, the fitting workspace and the constraints), plus the
// file dialogs that name the files it reads and writes.
#pragma once

#include "fitting/constraints.h"
#include "fitting/workspace.h"
#include "spectra/spectrum.h"

#include <functional>
#include <string>

class FormLoader;
class QWidget;
struct GuiResources;

namespace orven::fittingui {

struct StatisticsFiles {
    /// Names the file a save is to write, remembered under [Directories] `key` ("map" or
    /// "correlation matrix"); false when none was chosen. Without it nothing is saved.
    std::function<bool(QWidget *parent, const std::string &key, std::string &path)> chooseSaveFile;
    /// Names the errors file, remembered under [Directories] "errors"; false when none was
    /// chosen. Without it ">>" does nothing.
    std::function<bool(QWidget *parent, std::string &path)> chooseErrorsFile;
};

struct StatisticsContext {
    FormLoader &loader;
    const GuiResources &resources;
    /// The settings file with the [Statistics] section (empty: none).
    std::string settingsPath;
    SpectrumList &spectra;
    /// The main window's fitting workspace and constraints; they must outlive the dialog.
    FitWorkspace &workspace;
    const ConstraintSet &constraints;
    StatisticsFiles files;
};

} // namespace orven::fittingui
