#include "shell/commandline.h"

#include "lfn/paths.h"

#include "platform/messages.h"

namespace orven {
namespace {

constexpr int16_t UnknownType = 100;
constexpr int16_t ProjectType = 108;

void loadSpectra(AppState &app, const std::vector<std::string> &arguments, CommandLineHost &host) {
    ReaderHost &reader = host.readerHost();
    int firstNew = app.Spectra.count();
    for (const std::string &argument : arguments) {
        std::string path = LongForm(FullPathOf(argument));
        DataType t = DetermineDataType(app, path, SpectrumTypes());
        if (t.type == UnknownType) {
            platform::MessageBox(reader.owner(), "Unknown data file format", argument,
                                 platform::Icon::Exclamation);
            continue;
        }
        // One spectrum per file, also for a format whose columns are separate spectra: the
        // reader then takes the first of them.
        app.Spectra.append(NewSpectrumFor(app, path, t.type));
    }
    if (app.Spectra.count() == firstNew)
        return;
    for (int i = firstNew; i < app.Spectra.count(); ++i) {
        ReadSpectrum(ReadContextOf(app, reader), app.Spectra.at(i));
        host.recalculate(app.Spectra.at(i), false);
    }
    app.CurrentSpectrum = &app.Spectra.at(app.Spectra.count() - 1);
    host.refreshAfterLoading();
}

} // namespace

void HandleCommandLine(AppState &app, const std::vector<std::string> &arguments,
                       CommandLineHost &host) {
    if (arguments.empty()) {
        host.openAddDialog();
        return;
    }
    if (arguments.size() > 1) {
        loadSpectra(app, arguments, host);
        return;
    }
    std::string path = LongForm(FullPathOf(arguments.front()));
    host.setCommandLineFile(path);
    if (DetermineDataType(app, path, TypeSetOf({ProjectType})).type == ProjectType)
        host.postLoadProject(path);
}

} // namespace orven
