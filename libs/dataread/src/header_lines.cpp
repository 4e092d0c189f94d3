/*
 * Counts the header lines of a data file by the rule in a user format, and looks for the format's
 * words in them. HeaderKind picks the rule: 1 takes the number written in HeaderParam, 2 counts
 * the leading lines that begin with it, 3 gives the number of the last line containing it within a
 * search limit. Lines come straight from the rewound file or through KeptLines, which keeps what
 * it has read, so further formats can be tried without reading again.
 */
#include "dataread/header_lines.h"

#include "dataread/lines.h"
#include "user_format.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace dataread {
namespace {

constexpr long LastHeaderSearchLines = 256;

// An empty text begins no line; otherwise kind 2 with an empty parameter would count the whole
// file as header.
bool beginsWith(std::string_view line, std::string_view text) {
    return !text.empty() && line.substr(0, text.size()) == text;
}

// Only spaces may surround the digits: " 12 " gives 12, while "-3", "1 2" and an empty text give
// 0.
long statedLineCount(std::string_view text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return 0;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    long count = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return 0;
        // Testing before multiplying keeps the sum from overflowing; a number too large stays at
        // LONG_MAX, and a later non-digit still gives 0.
        count = count > (LONG_MAX - 9) / 10 ? LONG_MAX : count * 10 + (c - '0');
    }
    return count;
}

} // namespace

bool Contains(std::string_view line, std::string_view text) {
    return !text.empty() && line.find(text) != std::string_view::npos;
}

namespace {

// The count of CountHeaderLines, over lines that `next` gives from the file's first.
template <class NextLine> long countHeaderLines(const UserFormat &format, NextLine next) {
    std::string_view text = FieldText(format.HeaderParam);
    std::string_view line;
    long count = 0;
    if (format.HeaderKind == 2) {
        while (next(line) && beginsWith(line, text))
            ++count;
    } else if (format.HeaderKind == 3) {
        for (long number = 1; number <= LastHeaderSearchLines && next(line); ++number)
            if (Contains(line, text))
                count = number;
    }
    return count;
}

} // namespace

KeptLines::KeptLines(BufferedFile &file) : m_file(file), m_reader(file) {
    m_file.rewind();
}

// Each end is the offset of the line feed put after a line: "ab" and "c" get the ends 2 and 4, so
// the second line begins at 3.
void KeptLines::readTo(size_t index) {
    while (m_lineEnds.size() <= index && !m_ended) {
        std::string_view read;
        if (m_reader.next(read)) {
            m_text.append(read);
            m_lineEnds.push_back(m_text.size());
            m_text.push_back('\n');
        } else {
            m_ended = true;
        }
    }
}

bool KeptLines::line(size_t index, std::string_view &line) {
    readTo(index);
    if (index >= m_lineEnds.size())
        return false;
    const size_t begin = index == 0 ? 0 : m_lineEnds[index - 1] + 1;
    // The view points into m_text, which may move when more lines are read, so use it before
    // asking for a further line.
    line = std::string_view(m_text).substr(begin, m_lineEnds[index] - begin);
    return true;
}

long KeptLines::lastLineContaining(std::string_view text, long count) {
    // A line holds no line end, so a text with one, like an empty text, is in no line; any
    // other text found in the lines joined by line ends lies within one of them.
    if (text.empty() || count <= 0 || text.find_first_of("\r\n") != std::string_view::npos)
        return 0;
    readTo(static_cast<size_t>(count - 1));
    const size_t lines = std::min(m_lineEnds.size(), static_cast<size_t>(count));
    if (lines == 0)
        return 0;
    const char *const joined = m_text.data();
    const size_t size = m_lineEnds[lines - 1];
    const char *last = nullptr;
    for (const char *from = joined;; from = last + 1) {
        const void *hit =
            ::memmem(from, size - static_cast<size_t>(from - joined), text.data(), text.size());
        if (!hit)
            break;
        last = static_cast<const char *>(hit);
        if (last + 1 >= joined + size)
            break;
    }
    if (!last)
        return 0;
    const size_t offset = static_cast<size_t>(last - joined);
    // The line of the hit: the first whose end lies after it.
    return std::upper_bound(m_lineEnds.begin(), m_lineEnds.begin() + static_cast<long>(lines),
                            offset) -
           m_lineEnds.begin() + 1;
}

long CountHeaderLines(BufferedFile &file, const UserFormat &format) {
    if (format.HeaderKind == 1)
        return statedLineCount(FieldText(format.HeaderParam));
    file.rewind();
    LineReader lines(file);
    return countHeaderLines(format, [&lines](std::string_view &line) { return lines.next(line); });
}

long CountHeaderLines(KeptLines &lines, const UserFormat &format) {
    if (format.HeaderKind == 1)
        return statedLineCount(FieldText(format.HeaderParam));
    if (format.HeaderKind == 3)
        return lines.lastLineContaining(FieldText(format.HeaderParam), LastHeaderSearchLines);
    size_t index = 0;
    return countHeaderLines(
        format, [&lines, &index](std::string_view &line) { return lines.line(index++, line); });
}

// Both words must stand on one line. An empty second word asks for nothing, but an empty first one
// is never found, so the result is then false.
bool HeaderHoldsUniqueWords(KeptLines &lines, const UserFormat &format, long count) {
    std::string_view first = FieldText(format.UniqueWord1);
    std::string_view second = FieldText(format.UniqueWord2);
    std::string_view line;
    for (long number = 1; number <= count && lines.line(static_cast<size_t>(number - 1), line);
         ++number)
        if (Contains(line, first) && (second.empty() || Contains(line, second)))
            return true;
    return false;
}

} // namespace dataread
