// Column names of user formats: "Col1" ... "Col52" stand for the letters of the formula language.
#pragma once

#include <string>
#include <string_view>

namespace dataread {

/// Replaces the column names of a zero-terminated formula text in place (case-sensitive).
void ReplaceColumnNames(char *formula);

/// The text with its column names replaced.
std::string WithColumnLetters(std::string_view text);

} // namespace dataread
