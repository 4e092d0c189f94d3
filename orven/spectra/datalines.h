// The lines of a data file as the reader takes them: whole lines, whatever their length, or the
// pieces of at most 1023 bytes that one read takes (as the header of a user format is counted),
// up to the end of the text; and the numbers written on them.
#pragma once

#include "dataread/buffered_file.h"
#include "dataread/line_numbers.h"
#include "dataread/lines.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orven {

/// The characters of a user-format line that its columns may fill.
constexpr size_t UserLineLength = 1023;
/// The most values a row holds: columns 'A' … 'Z' and 'a' … 'z'.
constexpr size_t MaxColumns = 52;

class DataLines {
public:
    explicit DataLines(dataread::BufferedFile &file) : m_file(file), m_lines(file) {}

    /// The next line, whole. False at the end of the text: when fewer than two bytes are left,
    /// or after a line holding a Ctrl-Z, which ends a text as it does in files of old systems
    /// (the line ends there).
    bool next(std::string_view &line);
    /// The next piece of a line: a line longer than one read (1023 bytes) comes in pieces.
    bool nextPiece(std::string_view &line);
    /// The number (1-based) of the line the last line or piece belongs to.
    long number() const { return m_number; }
    /// Fewer than `count` bytes of the file are left unread.
    bool fewerLeftThan(size_t count) { return m_file.peek(count).size() < count; }

private:
    /// The end of the text at a Ctrl-Z in `line`.
    void endAtCtrlZ(std::string_view &line);

    dataread::BufferedFile &m_file;
    dataread::LineReader m_lines;
    std::string m_joined; ///< a line of several pieces
    long m_number = 0;
    bool m_inLine = false; ///< the last piece was cut: the next continues its line
    bool m_ended = false;
};

/// The column number (1 … 52) of a column letter ('A' … 'Z', 'a' … 'z'), 0 for anything else.
int ColumnNumber(char letter);
/// The letter of column 1 … 52.
char ColumnLetter(int number);

/// The numbers of one line, as every reader of data lines takes them.
using dataread::LineNumbers;
using dataread::ReadLineNumbers;

} // namespace orven
