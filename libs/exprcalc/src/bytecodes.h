// Byte codes shared by the checked form and the compiled (postfix) form of a formula.
// Letters, digits, '.', 'e', '(', ')', '+', '-', '*', '/' and '^' keep their ASCII codes.
#pragma once

#include <cstdint>

namespace exprcalc {

namespace code {
inline constexpr unsigned char Abs = 192;
inline constexpr unsigned char Lstep = 194;
inline constexpr unsigned char Mu = 195;
inline constexpr unsigned char Exp = 197;
inline constexpr unsigned char Th = 199;
inline constexpr unsigned char Vgt = 201;
inline constexpr unsigned char Cos = 202;
inline constexpr unsigned char Ln = 203;
inline constexpr unsigned char Gau = 204;
inline constexpr unsigned char Negation = 205;
inline constexpr unsigned char Lor = 206;
inline constexpr unsigned char Rstep = 207;
inline constexpr unsigned char Rect = 208;
inline constexpr unsigned char Sin = 209;
inline constexpr unsigned char Tg = 210;
inline constexpr unsigned char Atg = 211;
inline constexpr unsigned char Ath = 212;
inline constexpr unsigned char NumberStart = 214;
inline constexpr unsigned char Ch = 215;
inline constexpr unsigned char Sh = 216;
inline constexpr unsigned char Trunc = 220;
inline constexpr unsigned char Separator = 223;
inline constexpr unsigned char ExponentMinus = 236;
inline constexpr unsigned char ExponentPlus = 239;
} // namespace code

/// The longest formula body a length-prefixed buffer can hold.
inline constexpr int MaxFormulaLength = 255;

inline bool IsDigit(unsigned char b) {
    return b >= '0' && b <= '9';
}
inline bool IsLowerLetter(unsigned char b) {
    return b >= 'a' && b <= 'z';
}
inline bool IsUpperLetter(unsigned char b) {
    return b >= 'A' && b <= 'Z';
}
inline bool IsLetter(unsigned char b) {
    return IsLowerLetter(b) || IsUpperLetter(b);
}

/// Number of operands the operator or function with byte `b` takes from the evaluation stack;
/// 0 when `b` is not an operator or function.
int Arity(unsigned char b);

/// True for the byte codes of named functions (every operator code except '+', '-', '*', '/',
/// '^' and the negation mark).
bool IsFunctionCode(unsigned char b);

} // namespace exprcalc
