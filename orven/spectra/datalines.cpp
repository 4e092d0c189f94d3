#include "spectra/datalines.h"

#include "spectra/reader.h"

#include "dataread/decimal.h"

namespace orven {
namespace {
constexpr char CtrlZ = 0x1A;
}

bool DataLines::next(std::string_view &line) {
    if (m_ended || fewerLeftThan(2) || !m_lines.next(line))
        return false;
    m_tooLong = line.size() > m_length || m_lines.cut();
    line = line.substr(0, m_length);
    size_t end = line.find(CtrlZ);
    if (end != std::string_view::npos) {
        line = line.substr(0, end);
        m_ended = true;
    }
    return true;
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

void ReadLineNumbers(std::string_view line, size_t limit, LineNumbers &result) {
    // The tokens SplitLineToTabs leaves between its TABs, found in the line itself: every space,
    // comma and TAB separates.
    auto separates = [](char c) { return c == ' ' || c == ',' || c == '\t'; };
    result.values.clear();
    result.moreTokens = false;
    size_t i = 0;
    for (;;) {
        while (i < line.size() && separates(line[i]))
            ++i;
        if (i == line.size())
            break;
        if (result.values.size() == limit) {
            result.moreTokens = true;
            break;
        }
        size_t start = i;
        while (i < line.size() && !separates(line[i]))
            ++i;
        double value = 0;
        if (!dataread::ParseDecimal(line.substr(start, i - start), value)) {
            result.kind = LineNumbers::Text;
            result.values.clear();
            return;
        }
        result.values.push_back(value);
    }
    result.kind = result.values.empty() ? LineNumbers::Blank : LineNumbers::Numbers;
}

} // namespace orven
