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

long CountHeaderLines(BufferedFile &file, const UserFormat &format) {
    std::string_view text = FieldText(format.HeaderParam);
    if (format.HeaderKind == 1)
        return statedLineCount(text);
    file.rewind();
    LineReader lines(file);
    std::string_view line;
    long count = 0;
    if (format.HeaderKind == 2) {
        while (lines.next(line) && beginsWith(line, text))
            ++count;
    } else if (format.HeaderKind == 3) {
        for (long number = 1; number <= LastHeaderSearchLines && lines.next(line); ++number)
            if (Contains(line, text))
                count = number;
    }
    return count;
}

bool HeaderHoldsUniqueWords(BufferedFile &file, const UserFormat &format, long count) {
    std::string_view first = FieldText(format.UniqueWord1);
    std::string_view second = FieldText(format.UniqueWord2);
    file.rewind();
    LineReader lines(file);
    std::string_view line;
    for (long number = 1; number <= count && lines.next(line); ++number)
        if (Contains(line, first) && (second.empty() || Contains(line, second)))
            return true;
    return false;
}

} // namespace dataread
