// The lines of a data file as the reader takes them: the lines dataread gives, cut to the
// format's length, up to the end of the text; and the numbers written on them.
#pragma once

#include "dataread/buffered_file.h"
#include "dataread/lines.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace orven {

/// The longest line of the built-in formats and of the user formats.
constexpr size_t BuiltInLineLength = 255;
constexpr size_t UserLineLength = 1023;
/// The most values a row holds: columns 'A' … 'Z' and 'a' … 'z'.
constexpr size_t MaxColumns = 52;

class DataLines {
public:
    DataLines(dataread::BufferedFile &file, size_t length)
        : m_file(file), m_lines(file), m_length(length) {}

    /// The next line, cut to the length. False at the end of the text: when fewer than two
    /// bytes are left, or after a line holding a Ctrl-Z, which ends a text as it does in files
    /// of old systems (the line ends there).
    bool next(std::string_view &line);
    /// The last line did not fit the length.
    bool tooLong() const { return m_tooLong; }
    /// Fewer than `count` bytes of the file are left unread.
    bool fewerLeftThan(size_t count) { return m_file.peek(count).size() < count; }

private:
    dataread::BufferedFile &m_file;
    dataread::LineReader m_lines;
    size_t m_length;
    bool m_tooLong = false;
    bool m_ended = false;
};

/// The column number (1 … 52) of a column letter ('A' … 'Z', 'a' … 'z'), 0 for anything else.
int ColumnNumber(char letter);
/// The letter of column 1 … 52.
char ColumnLetter(int number);

/// The numbers of one line.
struct LineNumbers {
    enum Kind {
        Blank, ///< nothing on the line
        Numbers,
        Text ///< a token of the first `limit` is not a number
    } kind = Blank;
    std::vector<double> values;
    bool moreTokens = false; ///< the line has more tokens than were taken
};

/// The tokens of `line` between runs of spaces, TABs and commas, read as decimal numbers
/// (ordinary or scientific); at most `limit` of them are taken. `numbers` is filled anew; the
/// room of its values is reused, so that reading line after line allocates nothing.
void ReadLineNumbers(std::string_view line, size_t limit, LineNumbers &numbers);

} // namespace orven
