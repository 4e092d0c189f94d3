// The header of a user-format file and the recognition of a format by its header.
#pragma once

#include "dataread.h"
#include "dataread/buffered_file.h"
#include "dataread/lines.h"

#include <string>
#include <string_view>
#include <vector>

namespace dataread {

/// True when `text` occurs in `line`; an empty text occurs nowhere.
bool Contains(std::string_view line, std::string_view text);

/// The lines of a file from its first, as LineReader gives them, split once and kept, so that
/// the header tests of many formats read them only once. Lines are read on as far as a test
/// asks; nothing else may read the file while they are in use.
class KeptLines {
public:
    explicit KeptLines(BufferedFile &file);
    /// Line `index` (0-based); false past the end of the file.
    bool line(size_t index, std::string_view &line);
    /// The number (1-based) of the last of the first `count` lines that contains `text`; 0 when
    /// none does or the text is empty.
    long lastLineContaining(std::string_view text, long count);

private:
    /// Reads lines until line `index` is kept or the file ends.
    void readTo(size_t index);

    BufferedFile &m_file;
    LineReader m_reader;
    bool m_ended = false;
    std::string m_text;             // the lines read so far, each followed by a line end
    std::vector<size_t> m_lineEnds; // where each line ends in m_text
};

/// The number of header lines of the file in the format's layout, counted from its start: kind
/// 1 the stated number (0 when it is not a number), kind 2 the leading lines that begin with
/// the header text, kind 3 the last line among the first 256 that contains it (0 if none).
long CountHeaderLines(BufferedFile &file, const UserFormat &format);
long CountHeaderLines(KeptLines &lines, const UserFormat &format);

/// True when one of the first `count` lines holds the format's first unique word and, if the
/// format has one, its second unique word.
bool HeaderHoldsUniqueWords(KeptLines &lines, const UserFormat &format, long count);

} // namespace dataread
