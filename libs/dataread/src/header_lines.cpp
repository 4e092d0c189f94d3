#include "dataread/header_lines.h"

#include "dataread/lines.h"
#include "user_format.h"

#include <climits>

namespace dataread {
namespace {

constexpr long LastHeaderSearchLines = 256;

bool beginsWith(std::string_view line, std::string_view text) {
    return !text.empty() && line.substr(0, text.size()) == text;
}

long statedLineCount(std::string_view text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return 0;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    long count = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return 0;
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

bool KeptLines::line(size_t index, std::string_view &line) {
    while (m_lineEnds.size() <= index && !m_ended) {
        std::string_view read;
        if (m_reader.next(read)) {
            m_text.append(read);
            m_lineEnds.push_back(m_text.size());
        } else {
            m_ended = true;
        }
    }
    if (index >= m_lineEnds.size())
        return false;
    const size_t begin = index == 0 ? 0 : m_lineEnds[index - 1];
    line = std::string_view(m_text).substr(begin, m_lineEnds[index] - begin);
    return true;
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
    size_t index = 0;
    return countHeaderLines(
        format, [&lines, &index](std::string_view &line) { return lines.line(index++, line); });
}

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
