// Profile (settings) files: [Section] lines and key=value lines. Section and key names compare
// without regard to letter case. A write replaces a key's value in place or appends the key
// (and its section), leaving every other line as it was. A missing file reads as empty. Files
// are read as bytes with CR LF, LF or CR line ends and written with CR LF, whole, to a
// temporary file that is then renamed over the old one.
#pragma once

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
    /// Reads `path`; a missing or unreadable file gives an empty profile.
    static Profile load(const std::string &path);
    /// Parses the bytes of a file.
    static Profile parse(std::string_view text);

    /// The value of `key` in `section`, or nothing when the key is missing.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    /// The value, or `fallback` when the key is missing.
    std::string text(std::string_view section, std::string_view key,
                     std::string_view fallback) const;
    void set(std::string_view section, std::string_view key, std::string_view value);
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
    /// Writes the whole file to `path` atomically; false when the write failed (the old file is
    /// then untouched).
    bool save(const std::string &path) const;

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
/// Replaces or appends one key; false when the file could not be written.
bool WriteProfileString(const std::string &path, std::string_view section, std::string_view key,
                        std::string_view value);

/// The bytes of the file at `path`; false (and `bytes` holding what was read) when it cannot be
/// read to its end.
bool ReadWholeFile(const std::string &path, std::string &bytes);

/// How far a finished atomic write is secured.
enum class Durability {
    /// The bytes reach the disk before the new file replaces the old one: even after a crash of
    /// the system the file is the old one or the whole new one.
    Synced,
    /// The bytes are left to the system's write-back. A crash of the program still leaves the old
    /// file or the whole new one, but after a crash of the system or a power loss a file written
    /// shortly before can be empty. For files that can be made again and are written many at a
    /// time, secured together afterwards with FlushFileSystem.
    Unsynced
};

/// Writes `bytes` to `path` through a temporary file in the same directory and a rename.
bool WriteFileAtomically(const std::string &path, std::string_view bytes,
                         Durability durability = Durability::Synced);

/// Writes everything the system holds for the file system of `path` (a file or directory) to its
/// disk; false when that failed.
bool FlushFileSystem(const std::string &path);

/// Test hook: make the next atomic writes fail at a given step.
enum class WriteFault { None, Write, Rename };
void InjectWriteFault(WriteFault fault);

} // namespace platform
