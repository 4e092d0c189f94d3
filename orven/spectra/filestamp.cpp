/*
 * Sets a regular file's modification time to second 10 of the current local minute, so 14:07:52 is
 * stamped 14:07:10.
 */
#include "spectra/filestamp.h"

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace orven {

bool StampFileTime(const std::string &path) {
    // A device or pipe written in place keeps its times.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local))
        return false;
    local.tm_sec = 10;
    // A negative value makes mktime work out for itself whether daylight saving time applies.
    local.tm_isdst = -1;
    std::time_t stamped = std::mktime(&local);
    if (stamped == static_cast<std::time_t>(-1))
        return false;
    const timespec times[2] = {{0, UTIME_OMIT}, {stamped, 0}};
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

} // namespace orven
