// A data file read as a stream of numbers: blanks (spaces, TABs) and line ends separate the
// numbers, and a Ctrl-Z ends the text as it does in text files of old systems.
#pragma once

#include "dataread/buffered_file.h"

namespace dataread {

enum class NumberRead {
    Number, ///< a number was read
    End,    ///< only blanks and line ends were left
    Error   ///< the next word is not a number
};

class NumberStream {
public:
    explicit NumberStream(BufferedFile &file) : m_file(file) {}
    /// Moves to the start of line `line` (1-based).
    void startAtLine(int line);
    /// Reads `count` numbers in a row, across line ends; stops at the first that fails.
    NumberRead read(float *values, int count);
    /// Moves past the end of the current line.
    void skipLine();

private:
    NumberRead readOne(float &value);
    BufferedFile &m_file;
};

} // namespace dataread
