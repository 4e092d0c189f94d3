// A compiled formula decoded once for fast repeated evaluation: literals converted, letters
// resolved to their array slots, and the stack depth of every step verified in advance. Running
// it gives exactly the value and the code of reading the compiled bytes one by one.
#pragma once

#include "bytecodes.h"

#include <array>
#include <cstdint>

namespace exprcalc {

enum class Op : uint8_t {
    Constant, // push `value`
    Variable, // push the letter at (`source`, `index`)
    // Binary operators on the two top values, and the same with the right operand given by the
    // instruction itself (a push directly followed by the operator).
    Add,
    Subtract,
    Multiply,
    Divide,
    Power,
    AddConstant,
    SubtractConstant,
    MultiplyConstant,
    DivideConstant,
    PowerConstant,
    AddVariable,
    SubtractVariable,
    MultiplyVariable,
    DivideVariable,
    PowerVariable,
    Negate,
    Abs,
    Trunc,
    Exp,
    Ln,
    Sin,
    Cos,
    Tg,
    Atg,
    Sh,
    Ch,
    Th,
    Ath,
    Lstep,
    Rstep,
    Rect,
    Gau,
    Lor,
    Vgt,
    Mu,
    Stop,   // end the evaluation with result code `code`
    Result, // the single value left is the result
};

inline constexpr int kStackSize = 80;

/// Variable slots: 0 … 25 the lower array (a … z), 0 … 25 of `source` 1 the upper one.
inline constexpr uint8_t kLowerArray = 0;
inline constexpr uint8_t kUpperArray = 1;

// Plain aggregates without initialisers, so that a cache of programs is zero-initialised.
struct Instruction {
    double value;
    Op op;
    uint8_t source;
    uint8_t index;
    uint8_t code;
};

struct Program {
    // One instruction per byte at most, plus the final Result or Stop.
    std::array<Instruction, MaxFormulaLength + 1> steps;
    int highestLower; // highest letter index read from each array, −1 for none
    int highestUpper;
};

/// Decodes the compiled formula `formula` (length-prefixed) into `program`.
void Decode(const unsigned char *formula, Program &program);

} // namespace exprcalc
