// The text form of a user format: fields separated by the byte 0xFA.
#pragma once

#include "dataread.h"

#include <cstring>
#include <string_view>

namespace dataread {

constexpr char FieldSeparator = static_cast<char>(0xFA);
/// The longest format string a format file holds.
constexpr size_t LongestFormat = 255;

/// A zero-terminated text field of the record, never read past its capacity.
template <size_t N> std::string_view FieldText(const char (&field)[N]) {
    return {field, strnlen(field, N)};
}

/// Parses a format string into `record`; false when it is "none", longer than 255
/// characters, lacks a field or separator, holds a bad digit, number or column range, or a
/// formula that exprcalc rejects (also when exprcalc is missing). The record is cleared first
/// and holds what was parsed up to the failure.
bool ParseUserFormat(const char *format, UserFormat &record);

} // namespace dataread
