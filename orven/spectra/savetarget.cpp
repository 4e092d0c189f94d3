/*
 * Checks a chosen save path and stores it in the settings. The path is split into directory and
 * name, which are then treated separately: the directory is rewritten or tested for new files,
 * while the name is kept as typed. The checks only query the file system, so the answer holds for
 * the moment of the call.
 */
#include "spectra/savetarget.h"

#include "lfn/paths.h"

#include "platform/profile.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace orven {
namespace {

struct SplitPath {
    std::string directory, name;
};

// Split at the last "/" only: on this system "\" and ":" are ordinary bytes of a name.
SplitPath split(const std::string &path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {"", path};
    // "/a.txt" gives "/" and "a.txt"; an empty directory would mean a relative path.
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

} // namespace

std::string SavePathOf(const std::string &chosen) {
    SplitPath parts = split(chosen);
    if (parts.directory.empty())
        return chosen;
    std::string directory = LongForm(parts.directory);
    // The root already ends in a slash, and adding another would give "//a.txt".
    return directory == "/" ? "/" + parts.name : directory + "/" + parts.name;
}

std::optional<std::string> SaveTargetProblem(const std::string &path) {
    if (path.size() >= PATH_MAX)
        return "the path is too long";
    SplitPath parts = split(path);
    if (parts.name.empty())
        return "no file name was given";
    if (parts.name.size() > NAME_MAX)
        return "the name is too long";
    struct stat info;
    if (stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return "it is a directory";
        if (access(path.c_str(), W_OK) != 0)
            return "read-only";
    } else if (errno != ENOENT) {
        // A missing file is no problem in itself; other errors are reported in the system's words.
        return std::string(std::strerror(errno));
    }
    std::string directory = parts.directory.empty() ? "." : parts.directory;
    if (stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return "its directory does not exist";
    // Creating a file needs search permission on the directory as well as write permission.
    if (access(directory.c_str(), W_OK | X_OK) != 0)
        return "its directory takes no new files";
    return std::nullopt;
}

bool RememberSaveChoice(const std::string &settingsPath, const std::string &key,
                        const std::string &path, const OutputOptions *options) {
    platform::Profile settings = platform::Profile::load(settingsPath);
    settings.set("Directories", key, path);
    if (options)
        WriteOutputOptions(settings, *options);
    return static_cast<bool>(settings.save(settingsPath));
}

} // namespace orven
