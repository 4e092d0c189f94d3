// Profile (settings) files: [Section] lines and key=value lines. Section and key names compare
// without regard to letter case. A write replaces a key's value in place or appends the key
// (and its section), leaving every other line as it was. A missing file reads as empty. Files
// are read as bytes with CR LF, LF or CR line ends (a UTF-8 byte-order mark at the start is
// skipped) and written with CR LF, whole (see platform/files.h). Only regular files of at most
// MaxTextFileBytes are read, and a file that cannot be read is never written over.
#pragma once

#include "platform/files.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

/// A profile file held in memory: load once, read and change keys, save atomically.
class Profile {
public:
    Profile() = default;
    /// Reads `path`; a missing or unreadable file gives an empty profile. A file that exists
    /// but cannot be read (not a regular file, too large, no permission) is also reported, once
    /// per path in the life of the process, with "Cannot read the file <path>: <reason>".
    static Profile load(const std::string &path);
    /// Parses the bytes of a file.
    static Profile parse(std::string_view text);

    /// The value of `key` in `section`, or nothing when the key is missing.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    /// The value, or `fallback` when the key is missing.
    std::string text(std::string_view section, std::string_view key,
                     std::string_view fallback) const;
    /// Replaces or appends the key. A section name, key or value holding a line break (CR or LF)
    /// or a NUL byte is refused, as it would become lines of its own: false, nothing changes.
    bool set(std::string_view section, std::string_view key, std::string_view value);
    /// Removes a key; nothing happens when it is missing.
    void remove(std::string_view section, std::string_view key);
    bool hasSection(std::string_view section) const;
    /// The keys of a section in file order.
    std::vector<std::string> keys(std::string_view section) const;

    /// The profile split into its sections, each a profile of its own holding its section line
    /// and keys, by lower-case name (the first section of a name wins). Reading many keys of a
    /// large file this way does not scan it from the top for every key.
    std::unordered_map<std::string, Profile> sections() const;

    /// The file's bytes, lines ended by CR LF.
    std::string serialize() const;
    /// Writes the whole file to `path`; on failure the old file is untouched. A target that
    /// `load` would not read (not a regular file, too large) is refused.
    WriteResult save(const std::string &path) const;

private:
    struct Line {
        std::string text;
    };
    int findSection(std::string_view section) const;
    int findKey(int sectionLine, std::string_view key) const;
    std::vector<Line> m_lines;
};

/// Single-key operations, as the program's reads and writes of one key at a time.
std::string ReadProfileString(const std::string &path, std::string_view section,
                              std::string_view key, std::string_view fallback);
/// The integer value of the key's text (digits after an optional sign; other text reads as 0),
/// or `fallback` when the key is missing.
int ReadProfileInt(const std::string &path, std::string_view section, std::string_view key,
                   int fallback);
/// Replaces or appends one key; false when the file could not be read or written, or the texts
/// were refused (see Profile::set).
bool WriteProfileString(const std::string &path, std::string_view section, std::string_view key,
                        std::string_view value);

} // namespace platform
