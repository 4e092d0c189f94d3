// What the list and file commands need of the main window besides its controls: the file,
// removal, special-spectrum and format dialogs, the loading of a project, and who answers the
// reader's questions. The window implements it with its dialogs; tests without them.
#pragma once

#include "listrules.h"
#include "specialchoice.h"

#include "spectra/dropfiles.h"
#include "spectra/output.h"
#include "spectra/reader.h"

#include <cstdint>
#include <optional>
#include <string>

namespace orven::mainwindow {

/// The file a spectrum dialog took, with its type and mode.
struct ChosenFile {
    std::string path;
    int16_t type = 0;
    int16_t modeTF = 1;
};

class FileCommandHost {
public:
    virtual ~FileCommandHost() = default;

    /// A spectrum or project dialog is open: Add and Replace wait for it.
    virtual bool dataDialogOpen() = 0;
    /// "Add spectra" on `start`, showing `type` and `modeTF`: on OK the spectra of the chosen
    /// files are appended to the list, not yet read; nothing after Cancel.
    virtual std::optional<ChosenFile> addSpectra(const std::string &start, int16_t type,
                                                 int16_t modeTF) = 0;
    /// "Replace a spectrum": one file; nothing is appended.
    virtual std::optional<ChosenFile> replaceSpectrum(const std::string &start, int16_t type,
                                                      int16_t modeTF) = 0;
    /// "Remove spectra" for a list of `count` spectra.
    virtual std::optional<RemoveChoice> chooseRemoval(int count) = 0;
    /// "Add special spectrum" showing `shown`, taking only what `sources` can form.
    virtual std::optional<SpecialDefinition> chooseSpecial(const SpecialDefinition &shown,
                                                           const SpecialSources &sources) = 0;
    /// "Open project" on `start`.
    virtual std::optional<std::string> chooseProject(const std::string &start) = 0;
    /// The save dialog of [Directories] `key`, with the output choices when `options` is given;
    /// the path to write to, after the question before an existing file is overwritten.
    virtual std::optional<std::string>
    chooseSaveFile(const std::string &key, OutputOptions *options, const OutputSource *source) = 0;
    /// Replaces every spectrum by those of the project at `path`.
    virtual void loadProject(const std::string &path) = 0;
    /// "Define a format" for the file at `path`: the format stored, or nothing after Cancel.
    virtual std::optional<DefinedType> defineFormat(const std::string &path) = 0;
    /// Answers the reader's questions and owns its messages.
    virtual ReaderHost &readerHost() = 0;
};

} // namespace orven::mainwindow
