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
    Variable, // push the value of letter `slot`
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
    // gau and lor of the three pushes (Constant or Variable) that follow, which are skipped:
    // peaks as fitting formulas and response functions write them.
    GauOfPushes,
    LorOfPushes,
    Vgt,
    Mu,
    Stop,   // end the evaluation with result code `code`
    Result, // the single value left is the result
};

/// Whether an operation calls a function: the powers, and every function but abs, negation,
/// lstep, rstep, rect and lor. A program without such steps runs in code that saves no
/// registers.
inline bool CallsFunction(Op op) {
    switch (op) {
    case Op::Power:
    case Op::PowerConstant:
    case Op::PowerVariable:
    case Op::Trunc:
    case Op::Exp:
    case Op::Ln:
    case Op::Sin:
    case Op::Cos:
    case Op::Tg:
    case Op::Atg:
    case Op::Sh:
    case Op::Ch:
    case Op::Th:
    case Op::Ath:
    case Op::Gau:
    case Op::GauOfPushes:
    case Op::Vgt:
    case Op::Mu:
        return true;
    default:
        return false;
    }
}

inline constexpr int kStackSize = 80;

/// Letter slots: 0 … 25 for a … z, 26 … 51 for A … Z. A run reads them from one table of
/// values, which is the caller's lower array itself when only lower-case letters occur.
inline constexpr uint8_t kUpperSlots = 26;

// Plain aggregates without initialisers, so that a cache of programs is zero-initialised.
struct Instruction {
    double value;
    Op op;
    uint8_t slot;
    uint8_t code;
};

struct Program {
    // One instruction per byte at most, plus the final Result or Stop; a merged gau or lor
    // takes the place of the function's byte.
    std::array<Instruction, MaxFormulaLength + 1> steps;
    int slots;      // letter slots read: the highest slot + 1, 0 when no letter occurs
    bool functions; // whether a step calls a function (powers included)
};

/// Decodes the compiled formula `formula` (length-prefixed) into `program`.
void Decode(const unsigned char *formula, Program &program);

} // namespace exprcalc
