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
    std::string spaced;
    spaced.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == ' ' && i > 0 && line[i - 1] == ' ')
            continue;
        spaced.push_back(line[i] == ' ' ? '\t' : line[i]);
    }
    std::string result;
    result.reserve(spaced.size());
    for (size_t i = 0; i < spaced.size(); ++i) {
        if (spaced[i] == ',' && i > 0 && spaced[i - 1] == ',')
            continue;
        result.push_back(spaced[i] == ',' ? '\t' : spaced[i]);
    }
    return result;
}

LineNumbers ReadLineNumbers(std::string_view line, size_t limit) {
    LineNumbers result;
    std::string tabbed = SplitLineToTabs(line);
    std::string_view rest = tabbed;
    for (;;) {
        size_t start = rest.find_first_not_of('\t');
        if (start == std::string_view::npos)
            break;
        rest.remove_prefix(start);
        if (result.values.size() == limit) {
            result.moreTokens = true;
            break;
        }
        std::string_view token = rest.substr(0, rest.find('\t'));
        rest.remove_prefix(token.size());
        double value = 0;
        if (!dataread::ParseDecimal(token, value)) {
            result.kind = LineNumbers::Text;
            result.values.clear();
            return result;
        }
        result.values.push_back(value);
    }
    result.kind = result.values.empty() ? LineNumbers::Blank : LineNumbers::Numbers;
    return result;
}

} // namespace orven
