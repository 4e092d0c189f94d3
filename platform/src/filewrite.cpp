#include "platform/files.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

WriteFault g_fault = WriteFault::None;

constexpr int MaxLinkHops = 40;
constexpr int NameAttempts = 100;

WriteResult succeeded() {
    return {true, {}};
}

WriteResult failure(int error) {
    return {false, std::strerror(error)};
}

WriteResult readOnly() {
    return {false, "read-only"};
}

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    void reset(int fd = -1) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    /// Closes now; false (errno set) when the close reported an error of the writes before it.
    bool close() { return ::close(std::exchange(m_fd, -1)) == 0; }

private:
    int m_fd;
};

// The directory part of a path with its final "/", or "" for a name without one.
std::string directoryPart(const std::string &path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string directoryToOpen(const std::string &path) {
    const std::string directory = directoryPart(path);
    return directory.empty() ? std::string(".") : directory;
}

// The file a write of `path` reaches: itself, or the end of the chain of symbolic links that
// starts there, which need not exist yet (a link to a file still to be made).
struct Target {
    std::string path;
    bool exists = false;
    struct stat info {};
};

bool readLink(const std::string &path, std::string &target) {
    std::string buffer(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0)
        return false;
    if (static_cast<size_t>(n) >= buffer.size()) {
        errno = ENAMETOOLONG;
        return false;
    }
    buffer.resize(static_cast<size_t>(n));
    target = buffer[0] == '/' ? buffer : directoryPart(path) + buffer;
    return true;
}

bool findTarget(const std::string &path, Target &target, int &error) {
    if (::stat(path.c_str(), &target.info) == 0) {
        target.exists = true;
        if (!S_ISREG(target.info.st_mode)) {
            // Devices, pipes and terminals are opened by the name given; the kernel follows
            // the links, including those of /proc that name no path.
            target.path = path;
            return true;
        }
        char resolved[PATH_MAX];
        if (!::realpath(path.c_str(), resolved)) {
            error = errno;
            return false;
        }
        target.path = resolved;
        return true;
    }
    if (errno != ENOENT) {
        error = errno;
        return false;
    }
    // Nothing exists at the end of the chain: follow the links by hand to the name to create.
    std::string current = path;
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            target.path = current;
            return true;
        }
        if (!readLink(current, current)) {
            error = errno;
            return false;
        }
    }
    error = ELOOP;
    return false;
}

bool isReadOnly(const Target &target) {
    // Without any write permission a file is read-only even for a user whom the system would
    // let write it.
    return (target.info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
           (::access(target.path.c_str(), W_OK) != 0 && errno == EACCES);
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Writes all of `bytes` from the descriptor's position; stops half-way for the test faults.
bool writeAll(int fd, std::string_view bytes, WriteFault fault) {
    size_t written = 0;
    const bool halfWay = fault == WriteFault::Write || fault == WriteFault::Stop;
    const size_t stopAt = halfWay ? bytes.size() / 2 : bytes.size();
    while (written < stopAt) {
        const ssize_t n = ::write(fd, bytes.data() + written, stopAt - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        written += static_cast<size_t>(n);
    }
    if (fault == WriteFault::Stop) {
        ::raise(SIGSTOP);
        return writeAll(fd, bytes.substr(written), WriteFault::None);
    }
    if (fault == WriteFault::Write) {
        errno = EIO;
        return false;
    }
    return true;
}

std::string randomName(const std::string &directory) {
    thread_local std::mt19937_64 random{std::random_device{}()};
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // A short name, so that it fits beside a target of the longest name a directory takes.
    std::string name = directory + ".orv";
    for (int k = 0; k < 8; ++k)
        name += letters[random() % (sizeof letters - 1)];
    return name;
}

// A temporary file in `directory` that replaces a target by a rename: unnamed (O_TMPFILE) where
// the file system allows, so that an interrupted write leaves nothing behind; otherwise a short
// name beside the target.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string &directory) : m_directory(directory) {}
    ~TemporaryFile() {
        if (!m_name.empty())
            ::unlink(m_name.c_str());
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    /// `unnamed`: try O_TMPFILE first.
    bool create(mode_t mode, bool unnamed) {
        if (unnamed) {
            m_fd.reset(::open(directoryToOpen(m_directory).c_str(),
                              O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
            if (m_fd.valid())
                return true;
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                return false;
        }
        for (int attempt = 0; attempt < NameAttempts; ++attempt) {
            std::string name = randomName(m_directory);
            m_fd.reset(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
            if (m_fd.valid()) {
                m_name = std::move(name);
                // The name was made with mode 0600; the file gets the mode it is to have.
                return ::fchmod(m_fd.get(), mode & ~currentUmask()) == 0;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }
    int fd() const { return m_fd.get(); }
    /// Puts the complete file in the place of `target`; false with errno set.
    bool replace(const std::string &target) {
        if (m_name.empty() && !giveName())
            return false;
        if (!m_fd.close())
            return false;
        if (::rename(m_name.c_str(), target.c_str()) != 0)
            return false;
        m_name.clear();
        return true;
    }

private:
    // Links the unnamed file into the directory under a fresh short name.
    bool giveName() {
        const std::string self = "/proc/self/fd/" + std::to_string(m_fd.get());
        for (int attempt = 0; attempt < NameAttempts; ++attempt) {
            std::string name = randomName(m_directory);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
                ::linkat(m_fd.get(), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
                m_name = std::move(name);
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }

    std::string m_directory;
    Descriptor m_fd;
    std::string m_name;
};

// Signals that the target is to be written in place instead of replaced.
constexpr int WriteInPlace = -1;

// Replaces the regular file `target` (or makes it) through a temporary file; WriteInPlace in
// `error` when the old file's owner cannot be given to the new one.
bool writeReplacing(const Target &target, std::string_view bytes, Durability durability,
                    WriteFault fault, int &error) {
    TemporaryFile temporary(directoryPart(target.path));
    const mode_t mode = target.exists ? (target.info.st_mode & 07777) : 0666;
    if (!temporary.create(mode, fault != WriteFault::NamedTemporary)) {
        error = errno;
        return false;
    }
    if (target.exists) {
        struct stat made {};
        if (::fchmod(temporary.fd(), mode) != 0 || ::fstat(temporary.fd(), &made) != 0) {
            error = errno;
            return false;
        }
        if ((made.st_uid != target.info.st_uid || made.st_gid != target.info.st_gid) &&
            ::fchown(temporary.fd(), target.info.st_uid, target.info.st_gid) != 0) {
            error = WriteInPlace;
            return false;
        }
    }
    const bool written = writeAll(temporary.fd(), bytes, fault) &&
                         (durability == Durability::Unsynced || ::fsync(temporary.fd()) == 0);
    if (!written) {
        error = errno;
        return false;
    }
    if (fault == WriteFault::Rename) {
        error = EIO;
        return false;
    }
    if (!temporary.replace(target.path)) {
        error = errno;
        return false;
    }
    return true;
}

// Writes over the file itself: a device, a pipe, or a regular file whose hard links or owner
// must stay. Space for a regular file is reserved before its first byte changes.
WriteResult writeInPlace(const Target &target, std::string_view bytes, Durability durability,
                         WriteFault fault) {
    const bool regular = S_ISREG(target.info.st_mode);
    // A pipe that nobody reads must not hold the program in open.
    Descriptor fd(
        ::open(target.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | (regular ? 0 : O_NONBLOCK)));
    if (!fd.valid())
        return errno == ENXIO ? WriteResult{false, "nothing reads from it"} : failure(errno);
    if (!regular) {
        const int flags = ::fcntl(fd.get(), F_GETFL);
        if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
            return failure(errno);
    } else if (!bytes.empty()) {
        const int reserved = ::posix_fallocate(fd.get(), 0, static_cast<off_t>(bytes.size()));
        if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL)
            return failure(reserved);
    }
    if (!writeAll(fd.get(), bytes, fault))
        return failure(errno);
    if (regular && (::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) != 0 ||
                    (durability == Durability::Synced && ::fsync(fd.get()) != 0)))
        return failure(errno);
    if (!fd.close())
        return failure(errno);
    return succeeded();
}

} // namespace

void InjectWriteFault(WriteFault fault) {
    g_fault = fault;
}

WriteResult WriteFileAtomically(const std::string &path, std::string_view bytes,
                                Durability durability) {
    const WriteFault fault = std::exchange(g_fault, WriteFault::None);
    if (path.empty() || path.find('\0') != std::string::npos)
        return failure(ENOENT);
    Target target;
    int error = 0;
    if (!findTarget(path, target, error))
        return failure(error);
    if (target.exists) {
        if (S_ISDIR(target.info.st_mode))
            return failure(EISDIR);
        if (!S_ISREG(target.info.st_mode))
            return writeInPlace(target, bytes, durability, fault);
        if (isReadOnly(target))
            return readOnly();
        if (target.info.st_nlink > 1)
            return writeInPlace(target, bytes, durability, fault);
    }
    if (writeReplacing(target, bytes, durability, fault, error))
        return succeeded();
    // A file that may be written in a directory that may not be (or not by this user, as in a
    // directory of others with the sticky bit): the file itself is written.
    if (target.exists && (error == WriteInPlace || error == EACCES || error == EPERM))
        return writeInPlace(target, bytes, durability, fault);
    return failure(error);
}

std::string CannotWriteText(const std::string &path, const WriteResult &result) {
    return "Cannot write the file " + path + ": " + result.reason;
}

bool FlushFileSystem(const std::string &path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool ok = ::syncfs(fd) == 0;
    return ::close(fd) == 0 && ok;
}

} // namespace platform
