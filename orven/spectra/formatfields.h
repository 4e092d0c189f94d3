// The fields of a user format as the formats dialog shows them, the format string they make,
// and the checks a format must pass before it is stored: a name that is not the template's, a
// header, formulas the formula module accepts, texts that fit the record, and a string that
// the data-file reader can read back.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orven {

/// The byte between the fields of a format string.
constexpr char FormatSeparator = '\xFA';
/// A format string holds at most this many bytes.
constexpr size_t MaxFormatLength = 255;
/// Header texts and unique words hold at most this many bytes in the format record.
constexpr size_t MaxFormatWordLength = 31;
/// The name of a new format until the user gives it one; a format so named is never stored.
constexpr std::string_view NewFormatName = "Name of new format";
/// The value of an empty position in formats.ini.
constexpr std::string_view NoFormat = "none";

/// A user format field by field, as the dialog's controls hold it.
struct FormatFields {
    std::string name;
    /// 1: a fixed number of lines; 2: the leading lines beginning with a text; 3: up to the
    /// last line holding a text; 0: none chosen.
    int headerKind = 0;
    std::string headerText;
    std::string uniqueWord1, uniqueWord2;
    std::string energy;
    /// "3" when the energy formula gives keV. The dialog does not show it; a format keeps its
    /// own unit when it is collected again.
    char energyUnit = '0';
    std::string i0;
    /// The i1 columns are loaded as separate spectra, firstColumn through lastColumn.
    bool separateColumns = false;
    std::string i1;
    std::string firstColumn, lastColumn;
    std::string reference;

    bool operator==(const FormatFields &) const = default;
};

/// The example format offered when formats.ini holds none.
FormatFields ExampleFormat();
/// The fields of a new format.
FormatFields NewFormatTemplate();

/// The format string of the fields: name, header kind, header text, unique words (joined by
/// "AND" when there are two), energy, unit, "3", four empty fields, i0, i1 (or "_" with the
/// first and last column), reference; the separator after every field but the last.
std::string ComposeFormat(const FormatFields &fields);

/// The text before the first separator (all of it when there is none).
std::string FormatNameOf(std::string_view format);

/// The fields of a format string as the record read by the data-file module holds them;
/// nothing when the module cannot read the string.
std::optional<FormatFields> ReadFormatFields(std::string_view format);

/// True when the name is one that the template gives.
bool IsTemplateName(std::string_view name);

/// A message of the formats dialog.
struct FormatMessage {
    std::string text;
    std::string caption;
    bool beep = false;
    bool operator==(const FormatMessage &) const = default;
};

/// What collecting the shown format gave: its string, or the messages shown (none for a
/// missing name, header or formula).
struct CollectedFormat {
    std::optional<std::string> format;
    std::vector<FormatMessage> messages;
};

/// Checks the fields and makes their string: the name must be given and not the template's,
/// a header kind chosen with a text other than "none", the energy, i0 and i1 (or both columns)
/// given; every formula must pass the formula check, and the whole string must be readable
/// by the data-file module; texts that do not fit the record and strings too long for
/// formats.ini are refused.
CollectedFormat CollectFormat(const FormatFields &fields);

} // namespace orven
