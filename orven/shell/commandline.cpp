/*
 * Sorts the start arguments by their count: none leads to the dialog, one is tested as a project,
 * and several go through `loadSpectra`. That function works in two passes, first appending a
 * spectrum for each recognised file, then reading and recalculating the appended ones in argument
 * order.
 */
#include "shell/commandline.h"

#include "lfn/paths.h"
#include "spectra/filecheck.h"

#include "platform/files.h"
#include "platform/messages.h"

namespace orven {
namespace {

constexpr int16_t UnknownType = 100;
constexpr int16_t ProjectType = 108;
constexpr const char *NotAProjectText =
    "Not a project file: a single file named at start is opened only when it is a project; "
    "data files are read when two or more are named";

void loadSpectra(AppState &app, const std::vector<std::string> &arguments, CommandLineHost &host) {
    ReaderHost &reader = host.readerHost();
    // Marks where this batch starts: with 3 spectra already listed, the new ones begin at index 3,
    // and the earlier ones are not read again.
    int firstNew = app.Spectra.count();
    for (const std::string &argument : arguments) {
        std::string path = LongForm(FullPathOf(argument));
        DataType t = RecogniseDataFile(app, path, reader.owner(), argument, host.formatDefiner());
        if (t.type == UnknownType)
            continue;
        // One spectrum per file, also for a format whose columns are separate spectra: the
        // reader then takes the first of them.
        app.Spectra.append(NewSpectrumFor(app, path, t.type));
    }
    // With no file recognised, the current spectrum stays as it was; on an empty list the index
    // `count() - 1` below would be -1.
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
    // Set before the type is tested, so the host receives the path even when the file turns out
    // not to be a project.
    host.setCommandLineFile(path);
    if (DetermineDataType(app, path, TypeSetOf({ProjectType})).type == ProjectType) {
        host.postLoadProject(path);
        return;
    }
    // Nothing is opened; the user is told why.
    const platform::ReadResult readable = platform::ReadableFile(path);
    platform::MessageBox(host.readerHost().owner(),
                         readable ? NotAProjectText : "Cannot read the file: " + readable.reason,
                         arguments.front(), platform::Icon::Exclamation);
}

} // namespace orven
