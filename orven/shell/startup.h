// The program's life cycle without its windows: paths, module binding, the default spectrum
// and the spectrum list at start; the settings written back and the modules released at the
// end.
#pragma once

#include "shell/libraries.h"
#include "shell/settings.h"
#include "spectra/spectrum.h"

#include <array>
#include <memory>
#include <string>

namespace orven {

/// Process-wide state created at start-up.
struct AppState {
    std::string SettingsPath;
    std::string FormatsPath;
    std::string ProgramDirectory;
    Libraries libraries;
    std::unique_ptr<Spectrum> DefaultSpectrum;
    Spectrum *CurrentSpectrum = nullptr;
    SpectrumList Spectra;
    std::array<unsigned char, USER_FORMAT_SIZE> CurrentFormat{};
    WindowDefaults window;
    LineSpec InFrame, OutFrame;
    /// The settings are read and never written (the batch tool: many runs may share the file,
    /// and a run must not change a user's choices).
    bool SettingsReadOnly = false;
};

/// The settings file to hand to the type determination of the data reader, which writes the
/// file-type markers of [FEFF] back when one is missing: with read-only settings the file only
/// when it holds both markers, else none (the reader then takes the default markers).
const char *SettingsForTypeDetermination(const AppState &app);

/// SettingsPath (directory + program name + ".ini") and FormatsPath (directory + "formats.ini")
/// from the program's own path.
void SetPaths(AppState &app, const std::string &programPath);

/// Start-up up to the windows: paths, binding (a failure shows its "Fatal error" box, releases
/// what was bound and returns false, writing nothing), DefaultSpectrum from [Spectrum],
/// CurrentSpectrum, the empty list. `modules` as for Libraries::bind.
bool StartUp(AppState &app, const std::string &programPath,
             const std::vector<std::string> &modules = {});

/// The same start-up with the paths already set in `app` (the batch tool may name its own
/// settings and formats files).
bool StartUpWithPaths(AppState &app, const std::vector<std::string> &modules = {});

/// Writes [WindowColor] InFrame and OutFrame as "192,192,192;0;1" and reads them back.
void SetUpFrameColours(AppState &app);

/// What the main window tells the shut-down.
struct ClosingState {
    bool emptyState = true;
    int fitRepaint = 50;
};

/// Shut-down: with spectra loaded and the main window not empty, the current spectrum's
/// parameters become the defaults (unless it is special) and [Spectrum] is written; then the
/// modules are released in reverse order and the spectra destroyed.
void ShutDown(AppState &app, const ClosingState &closing);

} // namespace orven
