// The time stamp of the files the program writes: the current date and time with the seconds
// set to 10, so that its own files can be told apart in a directory listing.
#pragma once

#include <string>

namespace orven {

/// Sets the modification time of `path` to now (local time) with the seconds set to 10; the
/// access time is left alone. False when the time could not be set, and for anything but a
/// regular file (a device or pipe an output was written to keeps its times).
bool StampFileTime(const std::string &path);

} // namespace orven
