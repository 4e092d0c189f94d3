// The spectra that form the space of the principal components, as the user names them: "all",
// or numbers and ranges separated by commas ("1-4,7").
#pragma once

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

namespace orven {

/// At most this many entries, each a spectrum number of at most this value.
constexpr int MaxBaseSpectra = 255;
using SpectrumSet = std::bitset<MaxBaseSpectra + 1>;

struct BaseList {
    std::vector<int> numbers; ///< 1-based spectrum numbers in the order given, repeats kept
    SpectrumSet members;      ///< the same numbers as a set
};

struct BaseParse {
    bool ok = false;
    BaseList base;
    std::string message; ///< why the text was refused (caption "Error")
};

/// Reads the text against `loaded` spectra. "all" is 1 … loaded. Otherwise each token ends at
/// the next "," or "-"; a token before "-" opens a range that the next token closes; a range
/// whose end is below its start adds nothing. Refused: a token that is not an integer, a range
/// left open or opened twice ("Cannot process the string …"), a number above 255 or a list of
/// more than 255 entries ("the numbers should be less than 255"), a number that names no loaded
/// spectrum, 0 included ("you refer to non-existent spectrum").
BaseParse ParseBaseSpectra(std::string_view text, int loaded);

/// The members in ascending order: runs of three or more as "first-last", shorter runs member
/// by member, all separated by ",": {1,2,3,4,7} gives "1-4,7".
std::string CanonicalSpectrumSet(const SpectrumSet &members);

} // namespace orven
