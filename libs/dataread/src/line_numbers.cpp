/*
 * Splits a line at blanks, tabs and commas and reads its tokens as decimal numbers. One function
 * keeps the values up to a limit, the other only counts them; both rest on forTokens, where a
 * single token that is no number makes the whole line text.
 */
#include "dataread/line_numbers.h"

#include "dataread/decimal.h"

namespace dataread {
namespace {

bool separates(char c) {
    return c == ' ' || c == ',' || c == '\t';
}

// Calls `take(token)` for the tokens of `line` while it returns true and fewer than `limit`
// were taken; returns the kind of the line and whether tokens were left.
template <class Take>
LineNumbers::Kind forTokens(std::string_view line, size_t limit, bool &more, size_t &end,
                            Take take) {
    more = false;
    end = 0;
    size_t taken = 0;
    size_t i = 0;
    for (;;) {
        // Runs of separators count as one, so "1,,2" has two tokens and no empty one.
        while (i < line.size() && separates(line[i]))
            ++i;
        if (i == line.size())
            break;
        // Tokens past the limit are not parsed: "1, 2 x" with limit 2 is still Numbers, with more
        // set and end at 4.
        if (taken == limit) {
            more = true;
            break;
        }
        size_t start = i;
        while (i < line.size() && !separates(line[i]))
            ++i;
        if (!take(line.substr(start, i - start)))
            return LineNumbers::Text;
        ++taken;
        end = i;
    }
    return taken == 0 ? LineNumbers::Blank : LineNumbers::Numbers;
}

} // namespace

void ReadLineNumbers(std::string_view line, size_t limit, LineNumbers &result) {
    result.values.clear();
    result.kind =
        forTokens(line, limit, result.moreTokens, result.end, [&result](std::string_view token) {
            double value = 0;
            if (!ParseDecimal(token, value))
                return false;
            result.values.push_back(value);
            return true;
        });
    // Numbers read before the offending token are dropped, so a text line leaves no values.
    if (result.kind == LineNumbers::Text)
        result.values.clear();
}

size_t NumbersOnLine(std::string_view line) {
    size_t count = 0;
    bool more = false;
    size_t end = 0;
    LineNumbers::Kind kind =
        forTokens(line, static_cast<size_t>(-1), more, end, [&count](std::string_view token) {
            double value = 0;
            if (!ParseDecimal(token, value))
                return false;
            ++count;
            return true;
        });
    return kind == LineNumbers::Numbers ? count : 0;
}

} // namespace dataread
