// What the evaluations of one point and of many points share: the decoded program of a formula
// in the thread's cache, the table of letter values a run reads, and the run itself.
#pragma once

#include "program.h"

#include <array>
#include <cstdint>

namespace exprcalc {

/// The program of the compiled formula `formula` from the calling thread's cache, decoded now
/// when it is not there. It stays valid until the thread looks up other formulas.
const Program &ThreadProgram(const unsigned char *formula);

/// Runs `program` on the letter values `letters` (indexed by slot, at least `program.slots`
/// of them): the value of the formula with code 0, or 0 with the failure's code.
long double Run(const Program &program, const double *letters, uint8_t *code);

/// How many letters of each array carry values (see the letter count of _ALGFUNC).
struct LetterValues {
    int lower;
    int upper;
};

LetterValues CountLetterValues(bool hasLower, bool hasUpper, int16_t letterCount);

/// Values of every slot, a … z then A … Z.
using LetterTable = std::array<double, 2 * 26>;

/// The first `counts.lower` letters from `lower`, the first `counts.upper` capitals from
/// `upper`, and 0 for every other slot: a letter without a value reads 0.
void FillLetterTable(const double *lower, const double *upper, LetterValues counts,
                     LetterTable &table);

} // namespace exprcalc
