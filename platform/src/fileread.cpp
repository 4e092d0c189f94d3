/*
 * Reads whole files into memory under a size limit and reports whether a path could be read, with
 * a reason when not. Reading and the readability check both open the file through openToRead,
 * which leaves the verdict on type and size to judge; TextFileState asks judge without opening
 * anything. Whoever calls openToRead closes the descriptor, even after a refusal.
 */
#include "platform/files.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

ReadResult failed(ReadStatus status, std::string reason) {
    return {status, std::move(reason)};
}

// Only ENOENT counts as missing; a path that runs through a plain file (ENOTDIR), for example, is
// a failure.
ReadResult systemFailure(int error) {
    return failed(error == ENOENT ? ReadStatus::Missing : ReadStatus::Failed, std::strerror(error));
}

std::string tooLargeText(size_t limit) {
    // The shift divides by 1048576, so a limit of 3145728 bytes reads "3 MB".
    return "larger than " + std::to_string(limit >> 20) + " MB";
}

// Only regular files of at most `limit` bytes are read.
ReadResult judge(const struct stat &info, size_t limit) {
    if (!S_ISREG(info.st_mode))
        return failed(ReadStatus::NotRegular,
                      S_ISDIR(info.st_mode) ? "a directory" : "not a regular file");
    // A file of exactly `limit` bytes is accepted.
    if (static_cast<unsigned long long>(info.st_size) > limit)
        return failed(ReadStatus::TooLarge, tooLargeText(limit));
    return {ReadStatus::Read, {}};
}

// Opens `path` for reading without blocking, so that a named pipe without a writer cannot hold
// the program in open, and judges what was opened; -1 in `fd` when it could not be opened.
ReadResult openToRead(const std::string &path, size_t limit, int &fd, struct stat &info) {
    fd = -1;
    // c_str() would end at an embedded NUL and open a different, shorter name.
    if (path.empty() || path.find('\0') != std::string::npos)
        return systemFailure(ENOENT);
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return systemFailure(errno);
    // Asking the descriptor rather than the path judges the very file that will be read, even if
    // the name is replaced meanwhile.
    return ::fstat(fd, &info) == 0 ? judge(info, limit) : systemFailure(errno);
}

} // namespace

ReadResult ReadTextFile(const std::string &path, std::string &bytes, size_t limit) {
    bytes.clear();
    int fd = -1;
    struct stat info {};
    ReadResult result = openToRead(path, limit, fd, info);
    if (fd < 0)
        return result;
    if (result) {
        // The size is only a hint for the allocation; the loop reads until the end of the file,
        // wherever that is by then.
        bytes.reserve(static_cast<size_t>(info.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result = systemFailure(errno);
                break;
            }
            if (n == 0)
                break;
            // A file that grows while it is read is held to the same limit.
            if (bytes.size() + static_cast<size_t>(n) > limit) {
                result = failed(ReadStatus::TooLarge, tooLargeText(limit));
                break;
            }
            bytes.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    // Drops what was read before a failure, so the caller never gets part of a file.
    if (!result)
        bytes.clear();
    return result;
}

ReadResult ReadableFile(const std::string &path) {
    int fd = -1;
    struct stat info {};
    // SIZE_MAX lifts the size limit, leaving the type and the permission to open as the test.
    const ReadResult result = openToRead(path, SIZE_MAX, fd, info);
    if (fd >= 0)
        ::close(fd);
    return result;
}

ReadResult TextFileState(const std::string &path, size_t limit) {
    struct stat info {};
    if (path.empty() || path.find('\0') != std::string::npos)
        return systemFailure(ENOENT);
    // stat needs no read permission on the file itself, so a file that could not be opened can
    // still pass here.
    return ::stat(path.c_str(), &info) == 0 ? judge(info, limit) : systemFailure(errno);
}

std::string CannotReadText(const std::string &path, const ReadResult &result) {
    return "Cannot read the file " + path + ": " + result.reason;
}

bool ReadWholeFile(const std::string &path, std::string &bytes) {
    return static_cast<bool>(ReadTextFile(path, bytes));
}

} // namespace platform
