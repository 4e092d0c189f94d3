// The numbers written on a line of a data file: tokens between runs of spaces, TABs and commas,
// each a decimal number (ordinary or scientific).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace dataread {

/// The numbers of one line.
struct LineNumbers {
    enum Kind {
        Blank, ///< nothing on the line
        Numbers,
        Text ///< a token of the first `limit` is not a number
    } kind = Blank;
    std::vector<double> values;
    bool moreTokens = false; ///< the line has more tokens than were taken
    size_t end = 0;          ///< where the last token taken ends in the line
};

/// Reads at most `limit` tokens of `line`. `numbers` is filled anew; the room of its values is
/// reused, so that reading line after line allocates nothing.
void ReadLineNumbers(std::string_view line, size_t limit, LineNumbers &numbers);

/// The count of numbers on a line, or 0 when a token is not a number or there is none.
size_t NumbersOnLine(std::string_view line);

} // namespace dataread
