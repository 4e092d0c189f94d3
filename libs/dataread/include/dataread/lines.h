// Lines of a data file as every part of the system sees them: a line ends at CR LF, LF or CR,
// and one read takes at most 1023 bytes, so a longer line arrives in pieces of 1023 bytes.
#pragma once

#include "dataread/buffered_file.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace dataread {

constexpr size_t LineChunk = 1023;
/// Bytes to look at for one line: the chunk and one more, to see the LF of a CR LF that
/// straddles the chunk's end.
constexpr size_t LineWindow = LineChunk + 1;

struct LineSplit {
    size_t length;   ///< bytes of the line, without its end
    size_t consumed; ///< bytes the read position moves on
};

/// Where the line starting at `window` (the bytes at the read position, at most LineWindow
/// of them) ends.
LineSplit SplitLine(std::string_view window);

/// Reads one line from the position of an open file descriptor into `destination` (room for
/// `maximum` + 1 bytes), cut to `maximum` characters; the position moves to the next line.
/// At the end of the file the destination is empty.
void ReadLine(int fd, char *destination, int maximum);

/// The same lines from a buffered file. A line holding a zero byte ends there, as it does for
/// readers of the zero-terminated texts of ReadLine.
class LineReader {
public:
    explicit LineReader(BufferedFile &file) : m_file(file) {}
    /// False at the end of the file.
    bool next(std::string_view &line);
    /// True when the last line was longer than one read takes, so that its rest comes as the
    /// next line.
    bool cut() const { return m_cut; }
    /// The next line whole, its pieces joined; false at the end of the file.
    bool nextWhole(std::string &line);

private:
    BufferedFile &m_file;
    bool m_cut = false;
};

} // namespace dataread
