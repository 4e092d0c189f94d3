// Path operations: the long and short forms of paths, their full forms, their directory and
// file-name parts. On this platform a path has one form only: the short form of a path is the
// path itself, its long form is its full path, and long names are always available. "/"
// separates directories; the splitting operations (DirectoryOf, FileNameOf) also accept "\" and
// ":" as separators, so paths written on drive-letter systems split as they always did. Nothing
// is lower-cased: the file system tells letter cases apart. Paths of PATH_MAX characters or more
// cannot be handed to the system; for them every operation gives its fallback result (an empty
// long path, an unchanged path, "missing", -1 for a file that could not be created). No
// operation reports an error.
#pragma once

#include <cstdint>
#include <string>

namespace orven {

/// File attributes as the program tests them.
constexpr int32_t AttributesMissing = -1; ///< no such file or directory
constexpr int32_t AttributeDirectory = 0x10;
constexpr int32_t AttributeNormal = 0x80; ///< any other existing file

/// Long names can be used: always true here.
bool LongNamesAvailable();

/// The current working directory, or "" when the system cannot tell it (for instance when it was
/// removed).
std::string CurrentDirectory();
/// The drive part of the current directory: always "", as this platform has no drives.
std::string CurrentDrive();

/// AttributesMissing, AttributeDirectory or AttributeNormal. Symbolic links are followed, so a
/// link whose target is gone counts as missing.
int32_t FileAttributesOf(const std::string &path);
bool PathExists(const std::string &path);
bool IsDirectory(const std::string &path);

/// The short form of a path: the path itself.
std::string ShortFormOf(const std::string &path);
/// The absolute form of `path`: a relative path is taken against the current directory, "." and
/// empty components are dropped and ".." removes the component before it (by the text alone, as
/// the path need not exist; links are not resolved). No trailing "/" except for the root. An
/// empty path, or one whose full form would reach PATH_MAX characters, is returned unchanged.
std::string FullPathOf(const std::string &path);
/// The full path of an existing path (without a trailing "/", except the root "/" itself), or ""
/// when it does not exist.
std::string LongPathOf(const std::string &path);
/// LongPathOf(path), or the path itself when that is empty (a path that does not exist).
std::string LongForm(const std::string &path);

/// The directory part of a path. An existing directory is its own result. Otherwise the text up
/// to the last "/", ":" or "\" (empty when there is none); that separator is dropped unless it
/// is the first character, directly follows a ":" or another separator, or is itself the ":":
/// "/dir/fe.dat" gives "/dir", "/fe.dat" gives "/", "C:\fe.dat" gives "C:\", "C:fe.dat" gives
/// "C:", "fe.dat" gives "".
std::string DirectoryOf(const std::string &path);
/// The text after the last "/", ":" or "\" (all of it when there is none).
std::string FileNameOf(const std::string &path);
/// DirectoryOf(LongForm(path))
std::string LongDirectoryOf(const std::string &path);
/// FileNameOf(LongForm(path))
std::string LongFileNameOf(const std::string &path);

/// Creates the file, or empties an existing one, open for reading and writing; returns its file
/// descriptor (which the caller closes), or -1 when it could not be created. The path needs no
/// change afterwards: its short form is the path itself.
int CreateFileLong(const std::string &path);

} // namespace orven
