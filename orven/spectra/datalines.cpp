#include "spectra/datalines.h"

#include "spectra/reader.h"

namespace orven {
namespace {
constexpr char CtrlZ = 0x1A;
}

bool DataLines::nextPiece(std::string_view &line) {
    if (m_ended || (!m_inLine && fewerLeftThan(2)) || !m_lines.next(line))
        return false;
    if (!m_inLine)
        ++m_number;
    m_inLine = m_lines.cut();
    endAtCtrlZ(line);
    return true;
}

bool DataLines::next(std::string_view &line) {
    if (!nextPiece(line))
        return false;
    if (!m_inLine || m_ended)
        return true;
    // The pieces lie in the file's buffer, which the next read may move: they are joined in a
    // text of their own.
    m_joined.assign(line);
    std::string_view piece;
    while (m_inLine && !m_ended && nextPiece(piece))
        m_joined.append(piece);
    m_inLine = false;
    line = m_joined;
    return true;
}

void DataLines::endAtCtrlZ(std::string_view &line) {
    size_t end = line.find(CtrlZ);
    if (end != std::string_view::npos) {
        line = line.substr(0, end);
        m_ended = true;
        m_inLine = false;
    }
}

int ColumnNumber(char letter) {
    if (letter >= 'A' && letter <= 'Z')
        return letter - 'A' + 1;
    if (letter >= 'a' && letter <= 'z')
        return letter - 'a' + 27;
    return 0;
}

char ColumnLetter(int number) {
    return static_cast<char>(number <= 26 ? 'A' + number - 1 : 'a' + number - 27);
}

std::string SplitLineToTabs(std::string_view line) {
    // One pass doing both steps: a space that follows a space is dropped and a space becomes
    // a TAB; of what remains, a comma that follows a comma is dropped and a comma becomes a TAB.
    std::string result;
    result.reserve(line.size());
    char previous = 0;     // the previous character of the line
    char previousKept = 0; // the previous character the spaces step kept
    for (char c : line) {
        bool repeatedSpace = c == ' ' && previous == ' ';
        previous = c;
        if (repeatedSpace)
            continue;
        bool repeatedComma = c == ',' && previousKept == ',';
        previousKept = c;
        if (!repeatedComma)
            result.push_back(c == ' ' || c == ',' ? '\t' : c);
    }
    return result;
}

} // namespace orven
