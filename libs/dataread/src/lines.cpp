#include "dataread/lines.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace dataread {

LineSplit SplitLine(std::string_view window) {
    std::string_view chunk = window.substr(0, LineChunk);
    // The first line end of either kind ends the line, so that files mixing LF-only and CR
    // line ends still give their lines one by one.
    // A plain scan: find_first_of looks each byte up in the set with a call of its own.
    size_t end = 0;
    while (end < chunk.size() && chunk[end] != '\r' && chunk[end] != '\n')
        ++end;
    if (end == chunk.size())
        return {chunk.size(), chunk.size()};
    size_t consumed = end + 1;
    if (chunk[end] == '\r' && consumed < window.size() && window[consumed] == '\n')
        ++consumed;
    return {end, consumed};
}

void ReadLine(int fd, char *destination, int maximum) {
    // A byte-order mark before the first line is not part of it, as for the buffered reader:
    // the line is read from after the mark, in the same pieces.
    if (::lseek(fd, 0, SEEK_CUR) == 0) {
        char mark[ByteOrderMark.size()];
        if (::read(fd, mark, sizeof mark) != static_cast<ssize_t>(sizeof mark) ||
            std::string_view(mark, sizeof mark) != ByteOrderMark)
            ::lseek(fd, 0, SEEK_SET);
    }
    char window[LineWindow];
    ssize_t n;
    do
        n = ::read(fd, window, sizeof window);
    while (n < 0 && errno == EINTR);
    if (n <= 0) {
        destination[0] = 0;
        return;
    }
    LineSplit split = SplitLine({window, static_cast<size_t>(n)});
    if (split.consumed < static_cast<size_t>(n))
        ::lseek(fd, static_cast<off_t>(split.consumed) - n, SEEK_CUR);
    size_t copied = std::min(split.length, static_cast<size_t>(std::max(maximum, 0)));
    std::memcpy(destination, window, copied);
    destination[copied] = 0;
}

bool LineReader::next(std::string_view &line) {
    std::string_view window = m_file.peek(LineWindow);
    if (window.empty())
        return false;
    LineSplit split = SplitLine(window);
    // A line end right after the chunk only leaves an empty line behind: nothing was cut.
    m_cut = split.length == LineChunk && split.consumed == LineChunk && window.size() > LineChunk &&
            window[LineChunk] != '\r' && window[LineChunk] != '\n';
    line = window.substr(0, split.length);
    line = line.substr(0, line.find('\0'));
    m_file.advance(split.consumed);
    return true;
}

bool LineReader::nextWhole(std::string &line) {
    std::string_view piece;
    if (!next(piece))
        return false;
    line.assign(piece);
    while (m_cut && next(piece))
        line.append(piece);
    return true;
}

} // namespace dataread
