// What to tell of a data file whose type could not be recognised: the file may be unreadable
// (missing, a directory, a pipe, a loop of symbolic links, no permission) rather than of an
// unknown format, and the message says which.
#pragma once

#include <string>

namespace orven {

constexpr const char *UnknownFormatText = "Unknown data file format";
/// Follows "Unknown data file format" where the user may define a format for the file.
constexpr const char *DefineFormatQuestion = "\n\nDefine a format for files like this one?";

/// "Unknown data file format" for a regular file that can be read; otherwise "Cannot read the
/// data file: <reason>" ("No such file or directory", "a directory", "not a regular file", "Too
/// many levels of symbolic links", "Permission denied", …).
std::string UnknownTypeText(const std::string &path);

} // namespace orven
