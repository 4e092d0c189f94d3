// What to tell of a data file whose type could not be recognised: the file may be unreadable
// (missing, a directory, a pipe, a loop of symbolic links, no permission) rather than of an
// unknown format, and the message says which.
#pragma once

#include <string>

namespace orven {

/// "Unknown data file format" for a regular file that can be read; otherwise "Cannot read the
/// data file: <reason>" ("No such file or directory", "a directory", "not a regular file", "Too
/// many levels of symbolic links", "Permission denied", …).
std::string UnknownTypeText(const std::string &path);

} // namespace orven
