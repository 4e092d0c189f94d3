// Column names of user formats: "Col1" ... "Col52" stand for the letters of the formula language.
#pragma once

#include <string>
#include <string_view>

namespace dataread {

/// The formula letter of column `n` (1 ... 52): "A" ... "Z", then "a" ... "z".
char ColumnLetter(int n);

/// Replaces the column names of a zero-terminated formula text in place (case-sensitive).
void ReplaceColumnNames(char *formula);

/// The text with its column names replaced.
std::string WithColumnLetters(std::string_view text);

} // namespace dataread
