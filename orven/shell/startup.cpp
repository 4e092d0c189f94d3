/*
 * Runs the program's start and end around one AppState. StartUp derives the paths, binds the
 * modules and fills DefaultSpectrum from the settings; ShutDown stores the parameters when there
 * is something to keep and tears the state down. CurrentSpectrum does not own its spectrum, so it
 * is set after the owner exists and cleared before the owner goes.
 */
#include "shell/startup.h"

#include "spectra/keyio.h"

#include "platform/messages.h"
#include "platform/profile.h"

namespace orven {

void SetPaths(AppState &app, const std::string &programPath) {
    size_t slash = programPath.rfind('/');
    // The slash is kept so that file names can be appended directly: "/opt/x/plot.bin" gives
    // "/opt/x/" and "/opt/x/plot.ini". Without a slash the directory is empty and the paths are
    // relative.
    std::string directory =
        slash == std::string::npos ? std::string() : programPath.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? programPath : programPath.substr(slash + 1);
    size_t dot = file.rfind('.');
    // Only the last suffix goes, and a leading dot starts no suffix: "a.b.c" becomes "a.b",
    // ".plot" stays ".plot".
    std::string name = dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
    app.ProgramDirectory = directory;
    app.SettingsPath = directory + name + ".ini";
    app.FormatsPath = directory + "formats.ini";
}

bool StartUp(AppState &app, const std::string &programPath,
             const std::vector<std::string> &modules) {
    SetPaths(app, programPath);
    return StartUpWithPaths(app, modules);
}

bool StartUpWithPaths(AppState &app, const std::vector<std::string> &modules) {
    if (!app.libraries.bind(app.ProgramDirectory, modules))
        return false;
    // Must exist before ReadDefaults, which writes straight into its Params.
    app.DefaultSpectrum = CreateSpectrum("none", SpectrumKind::ParametersOnly, nullptr, "none");
    RangeReport outOfRange;
    app.window = ReadDefaults(platform::Profile::load(app.SettingsPath),
                              app.DefaultSpectrum->Params, &outOfRange);
    if (!outOfRange.empty())
        platform::MessageBox(nullptr, outOfRange.text(app.SettingsPath), "Error",
                             platform::Icon::Exclamation);
    app.CurrentSpectrum = app.DefaultSpectrum.get();
    app.Spectra.clear();
    return true;
}

const char *SettingsForTypeDetermination(const AppState &app) {
    // The result points into app.SettingsPath and is valid only until that string changes or app
    // is destroyed.
    if (!app.SettingsReadOnly)
        return app.SettingsPath.c_str();
    const platform::Profile settings = platform::Profile::load(app.SettingsPath);
    const bool markersKept = settings.value("FEFF", "UniqueFEFFnnnn word").has_value() &&
                             settings.value("FEFF", "UniqueFEFF xmu.dat word").has_value();
    return markersKept ? app.SettingsPath.c_str() : nullptr;
}

void SetUpFrameColours(AppState &app) {
    const char *grey = "192,192,192;0;1";
    platform::Profile settings = platform::Profile::load(app.SettingsPath);
    settings.set("WindowColor", "InFrame", grey);
    settings.set("WindowColor", "OutFrame", grey);
    settings.save(app.SettingsPath); // write errors of the settings file are not reported
    platform::Profile reread = platform::Profile::load(app.SettingsPath);
    app.InFrame = ParseLineSpec(reread.text("WindowColor", "InFrame", grey).substr(0, 29));
    app.OutFrame = ParseLineSpec(reread.text("WindowColor", "OutFrame", grey).substr(0, 29));
}

void ShutDown(AppState &app, const ClosingState &closing) {
    if (app.DefaultSpectrum && app.Spectra.count() > 0 && !closing.emptyState) {
        if (app.CurrentSpectrum && !app.CurrentSpectrum->IsSpecial)
            AdoptAsDefaults(*app.DefaultSpectrum, *app.CurrentSpectrum);
        // Loading the file first keeps its other sections, such as [FEFF] and [WindowColor], when
        // the profile is saved.
        platform::Profile settings = platform::Profile::load(app.SettingsPath);
        WriteDefaults(settings, app.DefaultSpectrum->Params, closing.fitRepaint);
        settings.save(app.SettingsPath);
    }
    // The pointer is cleared before the spectra go, and the modules are released last, so the
    // entries are still bound while the spectra are destroyed.
    app.CurrentSpectrum = nullptr;
    app.Spectra.clear();
    app.DefaultSpectrum.reset();
    app.libraries.release();
}

} // namespace orven
