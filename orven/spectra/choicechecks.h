// The checks a file must pass before the spectrum and project dialogs take it: a two-column
// file must hold two numbers on its second line, a three-column file energies that rise from
// line to line within the range of X-ray energies, and a project file must begin with its
// [Spectra] line.
#pragma once

#include <cstdint>
#include <string>

namespace orven {

struct ColumnCheck {
    enum Status {
        Passed,
        WrongFormat,  ///< "Wrong data file format"
        OutOfRange,   ///< an energy below 100 or above 170000 eV after the first line
        NotAscending, ///< line `row` has a smaller energy than the line before it
    } status = Passed;
    /// The line of the file (the first line, a title, is line 0) where the check stopped.
    int row = 0;
};

/// Checks the file at `path` for `type`: 102 (E,mu: two numbers on the second line) and 107
/// (E,i0,i1: three numbers on every line after the first, energies rising and within range;
/// blank lines are passed over). Other types pass unread.
ColumnCheck CheckColumns(const std::string &path, int16_t type);

/// The question asked for energies that do not rise: the row right-aligned in three places.
std::string NotAscendingQuestion(int row);

/// The first line of the file (cut to 255 characters) is exactly "[Spectra]".
bool HasProjectFirstLine(const std::string &path);

} // namespace orven
