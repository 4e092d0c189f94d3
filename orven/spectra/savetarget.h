// The file a save dialog chose, before anything is written: its path as it is stored, whether
// it can be written at all (nothing is created to find out, so an old file stays whole until
// its writer has the new one complete), and the choices remembered once a file is taken.
#pragma once

#include "spectra/output.h"

#include <optional>
#include <string>

namespace orven {

/// The chosen path with its directory in long form; the name keeps its bytes and case.
std::string SavePathOf(const std::string &chosen);

/// Why `path` cannot be written, or nothing when it can: its directory must exist and take new
/// files (the writers replace a file through a temporary file beside it), and an existing file
/// must be a writable file, not a directory.
std::optional<std::string> SaveTargetProblem(const std::string &path);

/// A save was chosen: [Directories] `key` := `path` and, with output choices, all fifteen keys
/// of [OutputFormat], in one write of the settings file. False when it could not be written.
bool RememberSaveChoice(const std::string &settingsPath, const std::string &key,
                        const std::string &path, const OutputOptions *options);

} // namespace orven
