/*
 * Gives the operand count of each operator and function byte; IsFunctionCode relies on Arity, so
 * the two stay in step.
 */
#include "bytecodes.h"

namespace exprcalc {

int Arity(unsigned char b) {
    switch (b) {
    case '+':
    case '-':
    case '*':
    case '/':
    case '^':
    case code::Lstep:
    case code::Rstep:
        return 2;
    case code::Mu:
    case code::Gau:
    case code::Lor:
    case code::Rect:
        return 3;
    case code::Vgt:
        return 5;
    case code::Abs:
    case code::Exp:
    case code::Th:
    case code::Cos:
    case code::Ln:
    case code::Negation:
    case code::Sin:
    case code::Tg:
    case code::Atg:
    case code::Ath:
    case code::Ch:
    case code::Sh:
    case code::Trunc:
        return 1;
    default:
        return 0;
    }
}

bool IsFunctionCode(unsigned char b) {
    // The lower bound drops the ASCII operators, and the arity test drops markers such as
    // NumberStart and Separator, which take no operands.
    return b >= 192 && b != code::Negation && Arity(b) > 0;
}

} // namespace exprcalc
