// The header of a user-format file and the recognition of a format by its header.
#pragma once

#include "dataread/buffered_file.h"
#include "dataread.h"

#include <string_view>

namespace dataread {

/// True when `text` occurs in `line`; an empty text occurs nowhere.
bool Contains(std::string_view line, std::string_view text);

/// The number of header lines of the file in the format's layout, counted from its start: kind
/// 1 the stated number (0 when it is not a number), kind 2 the leading lines that begin with
/// the header text, kind 3 the last line among the first 256 that contains it (0 if none).
long CountHeaderLines(BufferedFile &file, const UserFormat &format);

/// True when one of the first `count` lines holds the format's first unique word and, if the
/// format has one, its second unique word.
bool HeaderHoldsUniqueWords(BufferedFile &file, const UserFormat &format, long count);

} // namespace dataread
