/*
 * Works on paths partly by text alone and partly by asking the file system. FullPathOf makes a
 * path absolute and normalizes it lexically, LongPathOf adds the test that it exists, and the
 * LongForm family falls back to the given text when it does not. Failures come back as ordinary
 * values, so callers compare results instead of catching errors.
 */
#include "lfn/paths.h"

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace orven {
namespace {

/// The system can take the path: not empty, no NUL byte inside (which would cut the path
/// short and name another file), and shorter than PATH_MAX.
bool passable(const std::string &path) {
    return !path.empty() && path.size() < PATH_MAX && path.find('\0') == std::string::npos;
}

bool isSeparator(char c) {
    return c == '/' || c == '\\' || c == ':';
}

bool isRoot(const std::string &path) {
    return !path.empty() && path.find_first_not_of('/') == std::string::npos;
}

/// Lexical normalization of an absolute path.
std::string normalized(const std::string &absolute) {
    std::vector<std::string> components;
    std::size_t start = 0;
    // With "/a/./b/../c" the components grow to a, b, then ".." removes b, leaving "/a/c". The
    // last component sets start to size + 1, which ends the loop.
    while (start <= absolute.size()) {
        std::size_t end = absolute.find('/', start);
        if (end == std::string::npos)
            end = absolute.size();
        std::string component = absolute.substr(start, end - start);
        if (component == "..") {
            // A ".." at the root has nothing to remove and is dropped: "/../x" gives "/x".
            if (!components.empty())
                components.pop_back();
        } else if (!component.empty() && component != ".") {
            components.push_back(std::move(component));
        }
        start = end + 1;
    }
    if (components.empty())
        return "/";
    std::string result;
    for (const std::string &c : components)
        result += "/" + c;
    return result;
}

} // namespace

bool LongNamesAvailable() {
    return true;
}

std::string CurrentDirectory() {
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof buffer))
        return {};
    return buffer;
}

std::string CurrentDrive() {
    return {};
}

int32_t FileAttributesOf(const std::string &path) {
    struct stat info;
    // The check must come before stat, which would read the path only up to a NUL byte.
    if (!passable(path) || stat(path.c_str(), &info) != 0)
        return AttributesMissing;
    return S_ISDIR(info.st_mode) ? AttributeDirectory : AttributeNormal;
}

bool PathExists(const std::string &path) {
    return FileAttributesOf(path) != AttributesMissing;
}

bool IsDirectory(const std::string &path) {
    int32_t attributes = FileAttributesOf(path);
    // AttributesMissing is -1 with all bits set, so the mask alone would take a missing path for a
    // directory.
    return attributes != AttributesMissing && (attributes & AttributeDirectory);
}

std::string ShortFormOf(const std::string &path) {
    return path;
}

std::string FullPathOf(const std::string &path) {
    if (!passable(path))
        return path;
    std::string absolute = path;
    if (path.front() != '/') {
        std::string current = CurrentDirectory();
        if (current.empty())
            return path;
        absolute = current + "/" + path;
    }
    std::string full = normalized(absolute);
    return full.size() < PATH_MAX ? full : path;
}

std::string LongPathOf(const std::string &path) {
    std::string full = FullPathOf(path);
    // FullPathOf hands back its argument when it fails, so a result without a leading "/" means no
    // full path was formed.
    if (full.empty() || full.front() != '/' || !PathExists(full))
        return {};
    return full;
}

std::string LongForm(const std::string &path) {
    std::string longPath = LongPathOf(path);
    return longPath.empty() || isRoot(path) ? path : longPath;
}

std::string DirectoryOf(const std::string &path) {
    if (IsDirectory(path))
        return path;
    std::size_t last = path.find_last_of("/\\:");
    if (last == std::string::npos)
        return {};
    // Testing for 0 first also keeps last - 1 from running below the start. In "a//b" last is 2
    // and another "/" precedes it, so "a//" is returned.
    bool keepSeparator = last == 0 || path[last] == ':' || isSeparator(path[last - 1]);
    return path.substr(0, keepSeparator ? last + 1 : last);
}

std::string FileNameOf(const std::string &path) {
    std::size_t last = path.find_last_of("/\\:");
    return last == std::string::npos ? path : path.substr(last + 1);
}

std::string LongDirectoryOf(const std::string &path) {
    // For an existing directory this is the whole full path, while LongFileNameOf still gives its
    // last component, so joining the two does not rebuild the path.
    return DirectoryOf(LongForm(path));
}

std::string LongFileNameOf(const std::string &path) {
    return FileNameOf(LongForm(path));
}

int CreateFileLong(const std::string &path) {
    if (!passable(path))
        return -1;
    return open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

} // namespace orven
