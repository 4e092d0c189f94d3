// Choosing the file a save writes: the save dialog (or the output dialog with its choices)
// started on the path remembered under a key of [Directories], the question before an
// existing file is overwritten, and the remembered path (and output choices) written back once
// a file was really chosen. Nothing is created or emptied here: the writers replace the file
// whole, so a writer that fails leaves the old file as it was.
#pragma once

#include "spectra/ui/dialogcontext.h"

#include "spectra/output.h"

#include <string>

class QWidget;

/// The output dialog's choices and the spectra they are made for.
struct OutputChoice {
    orven::OutputOptions &options;
    const orven::OutputSource &source;
};

/// Runs the save dialog for [Directories] `key` (the output dialog when `output` is given).
/// True when a file was chosen and, if it exists, the user agreed to overwrite it: `path` then
/// holds the path to write to, and [Directories] `key` (with the fifteen [OutputFormat] keys of
/// `output`) is written to the settings file. On false nothing changed.
bool ChooseSaveFile(const DialogContext &context, QWidget *parent, const std::string &key,
                    std::string &path, const OutputChoice *output = nullptr);
