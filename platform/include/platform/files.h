// Whole files read and written as the settings, formats, project, output, map and correlation
// files are. Reading takes only regular files of a sane size and never blocks; writing lets the
// target decide how it is written: a regular file is replaced through a temporary file and a
// rename, keeping its mode and owner; a file with other hard links, or one whose owner cannot
// be kept, is written in place; a device, pipe or terminal is written in place; a symbolic link
// is followed and its target written; a read-only file is refused.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

/// The most bytes a settings, formats or project file is read with, far beyond any real one.
constexpr size_t MaxTextFileBytes = size_t{16} << 20;

enum class ReadStatus {
    Read,       ///< the whole file was read
    Missing,    ///< no file of that name
    NotRegular, ///< a directory, device, pipe or socket
    TooLarge,   ///< larger than the limit
    Failed      ///< the system refused to open or read it
};

/// What a reading gave and, when it failed, why.
struct ReadResult {
    ReadStatus status = ReadStatus::Failed;
    std::string reason; ///< empty when read; otherwise a short text ("not a regular file")
    explicit operator bool() const { return status == ReadStatus::Read; }
};

/// Reads the whole regular file at `path` of at most `limit` bytes into `bytes` (cleared
/// first). The file is opened without blocking, so a named pipe answers at once.
ReadResult ReadTextFile(const std::string &path, std::string &bytes,
                        size_t limit = MaxTextFileBytes);

/// Whether ReadTextFile would read the file at `path`, told from its type and size alone
/// (status Read when it would).
ReadResult TextFileState(const std::string &path, size_t limit = MaxTextFileBytes);

/// Whether the file at `path` is a regular file that can be opened for reading, whatever its
/// size (status Read when it is): what a data file must be.
ReadResult ReadableFile(const std::string &path);

/// "Cannot read the file <path>: <reason>".
std::string CannotReadText(const std::string &path, const ReadResult &result);

/// The bytes of the file at `path` as ReadTextFile reads them; false when it cannot be read.
bool ReadWholeFile(const std::string &path, std::string &bytes);

/// How far a finished write is secured.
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

/// What a write gave and, when it failed, why.
struct WriteResult {
    bool ok = false;
    std::string reason; ///< empty when written; otherwise "read-only" or the system's reason
    explicit operator bool() const { return ok; }
};

/// Writes `bytes` to `path` as its target decides (see the top of this file). A regular file is
/// replaced whole: a failure or a kill leaves the old file as it was and nothing beside it (the
/// temporary file has no name until it is complete, where the file system allows). A new file
/// gets mode 0666 less the umask.
WriteResult WriteFileAtomically(const std::string &path, std::string_view bytes,
                                Durability durability = Durability::Synced);

/// "Cannot write the file <path>: <reason>".
std::string CannotWriteText(const std::string &path, const WriteResult &result);

/// Writes everything the system holds for the file system of `path` (a file or directory) to its
/// disk; false when that failed.
bool FlushFileSystem(const std::string &path);

/// Test hook: make the next write fail at a given step, stop the process (SIGSTOP) when half of
/// the bytes are written, so that a test can look at the directory and kill it there, or take
/// the way of file systems that have no unnamed temporary files.
enum class WriteFault { None, Write, Rename, Stop, NamedTemporary };
void InjectWriteFault(WriteFault fault);

} // namespace platform
