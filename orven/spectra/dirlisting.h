// What the file dialogs list: the files of a directory that match a pattern, with their sizes
// and times, and its subdirectories. Names stay the bytes the directory holds; patterns know
// "*" and "?" and compare letter cases exactly, as the file system does.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orven {

struct ListedFile {
    std::string name;   ///< the bytes of the name in its directory
    bool known = false; ///< its size and time could be read
    uint64_t size = 0;
    int64_t modified = 0; ///< seconds since the epoch
};

struct DirectoryListing {
    std::string directory; ///< absolute, without a trailing "/" (except the root itself)
    std::string pattern;
    /// The files (anything but a directory) that match, sorted by name ignoring letter case.
    std::vector<ListedFile> files;
    /// ".." (except at the root), then the subdirectories sorted by name ignoring case.
    std::vector<std::string> directories;
};

/// The text holds "*" or "?".
bool HasWildcard(std::string_view text);

/// "*" stands for any run of bytes, "?" for one byte; every other byte stands for itself. A
/// pattern ending in ".*" also takes names without a dot ("*.*" takes every name). Names
/// beginning with "." are hidden: only a pattern beginning with "." takes them.
bool MatchesPattern(std::string_view name, std::string_view pattern);

/// The files of `directory` (an absolute path) that match `pattern`, and its subdirectories;
/// nothing when the directory cannot be read.
std::optional<DirectoryListing> ListDirectory(const std::string &directory,
                                              const std::string &pattern);

/// The modification time as the lists show it: day, month and year's last two digits joined by
/// ".", two spaces, hour and minute (and the seconds) joined by ":", every number two digits.
std::string FileTimeText(int64_t time, bool seconds);

/// The directory text made to fit: while it does not, names are dropped from the left, each
/// replaced by "-" ("/home/user/data" becomes "/-/user/data", then "/-/-/data"); the last name
/// always stays.
std::string ShortenedDirectory(std::string text,
                               const std::function<bool(const std::string &)> &fits);

} // namespace orven
