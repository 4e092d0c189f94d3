// _CHECKFORMULA: validates a typed formula and rewrites it into the checked form (function
// names, negations, separators, exponent signs and number starts replaced by their byte codes).
#include "exprcalc.h"

#include "absorption.h"
#include "bytecodes.h"

#include <array>
#include <cstring>
#include <string_view>

namespace exprcalc {
namespace {

struct FunctionName {
    std::string_view lower;
    std::string_view upper;
    unsigned char byte;
};

// The order matters: "atg" must be found before "tg", and "ath" before "th".
constexpr FunctionName kFunctionNames[] = {
    {"atg", "ATG", code::Atg},    {"tg", "TG", code::Tg},          {"sh", "SH", code::Sh},
    {"ch", "CH", code::Ch},       {"ath", "ATH", code::Ath},       {"th", "TH", code::Th},
    {"abs", "ABS", code::Abs},    {"trunc", "TRUNC", code::Trunc}, {"exp", "EXP", code::Exp},
    {"ln", "LN", code::Ln},       {"sin", "SIN", code::Sin},       {"cos", "COS", code::Cos},
    {"rect", "RECT", code::Rect}, {"lstep", "LSTEP", code::Lstep}, {"rstep", "RSTEP", code::Rstep},
    {"gau", "GAU", code::Gau},    {"lor", "LOR", code::Lor},       {"vgt", "VGT", code::Vgt},
};
constexpr FunctionName kMuName = {"mu", "MU", code::Mu};

bool IsArithmetic(unsigned char b) {
    return b == '+' || b == '-' || b == '*' || b == '/' || b == '^';
}

// The character classes of the check. `mu` belongs to the language only while the absorption
// tables are available, so its code is a function code only then.
class Grammar {
public:
    explicit Grammar(bool muKnown) : m_muKnown(muKnown) {}

    bool functionCode(unsigned char b) const {
        return IsFunctionCode(b) && (b != code::Mu || m_muKnown);
    }
    bool operandStart(unsigned char b) const { return operandStartPlain(b) || b == code::Negation; }
    bool operandStartPlain(unsigned char b) const {
        return b == '(' || b == '.' || IsDigit(b) || IsLetter(b) || functionCode(b);
    }
    bool opener(unsigned char b) const {
        return b == '(' || IsArithmetic(b) || functionCode(b) || b == code::Negation ||
               b == code::Separator;
    }
    static bool operandEnd(unsigned char b) { return b == ')' || IsDigit(b) || IsLetter(b); }
    static bool afterOperand(unsigned char b) {
        return b == ')' || IsArithmetic(b) || b == code::Separator;
    }
    static bool afterDigit(unsigned char b) {
        return afterOperand(b) || b == '.' || IsDigit(b) || b == 'e';
    }
    static bool afterFunction(unsigned char b) {
        return b == '(' || b == '.' || IsDigit(b) || IsLetter(b);
    }
    static bool afterPower(unsigned char b) { return b == '(' || b == '.' || IsDigit(b); }
    static bool beforeFunction(unsigned char b) {
        return b == '(' || IsArithmetic(b) || b == code::Negation;
    }
    static bool beforePoint(unsigned char b) { return beforeFunction(b) || IsDigit(b); }
    static bool beforeDigit(unsigned char b) {
        return beforePoint(b) || b == '.' || b == 'e' || b == code::Separator;
    }

    // Whether the first byte `b` may be followed by `next`.
    bool firstFits(unsigned char b, unsigned char next) const {
        if (IsLetter(b))
            return afterOperand(next);
        if (b == '(')
            return operandStart(next);
        if (b == code::Negation)
            return operandStartPlain(next);
        if (b == '.')
            return IsDigit(next);
        if (IsDigit(b))
            return afterDigit(next);
        return functionCode(b) && afterFunction(next);
    }

    // Whether an inner byte `b` fits between `prev` and `next`; `exponent` tells that a
    // lower-case e was accepted as the exponent letter of a number.
    bool innerFits(unsigned char prev, unsigned char b, unsigned char next, bool &exponent) const {
        exponent = false;
        if (IsLetter(b)) {
            if (opener(prev) && afterOperand(next))
                return true;
            exponent = b == 'e' && IsDigit(prev) && (next == '+' || next == '-' || IsDigit(next));
            return exponent;
        }
        switch (b) {
        case '(':
            return opener(prev) && operandStart(next);
        case ')':
            return operandEnd(prev) && afterOperand(next);
        case '+':
        case '-':
        case '*':
        case '/':
            return operandEnd(prev) && operandStartPlain(next);
        case '^':
            return operandEnd(prev) && afterPower(next);
        case code::Negation:
            return operandStartPlain(next);
        case '.':
            return beforePoint(prev) && IsDigit(next);
        case code::Separator:
            return true;
        default:
            if (IsDigit(b))
                return beforeDigit(prev) && afterDigit(next);
            return functionCode(b) && beforeFunction(prev) && afterFunction(next);
        }
    }

    // Whether the last byte `b` may follow `prev`.
    bool lastFits(unsigned char prev, unsigned char b) const {
        if (IsLetter(b))
            return opener(prev);
        if (b == ')')
            return operandEnd(prev);
        return IsDigit(b) && beforeDigit(prev);
    }

private:
    bool m_muKnown;
};

// A formula body being rewritten; bytes are numbered 1 … length as in the buffer.
struct Body {
    std::array<unsigned char, MaxFormulaLength + 1> bytes{};
    int length = 0;

    bool append(unsigned char b) {
        if (length == MaxFormulaLength)
            return false;
        bytes[++length] = b;
        return true;
    }
};

void FoldAndMarkSeparators(unsigned char *f, int16_t letterCount) {
    for (int i = 1; i <= f[0]; ++i) {
        if (letterCount == 26 && IsUpperLetter(f[i]))
            f[i] = static_cast<unsigned char>(f[i] - 'A' + 'a');
        else if (f[i] == ',')
            f[i] = code::Separator;
    }
}

// Position (1-based) of the first occurrence of `name`, or 0.
int Find(const unsigned char *f, std::string_view name) {
    std::string_view body(reinterpret_cast<const char *>(f + 1), f[0]);
    size_t at = body.find(name);
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

void ReplaceName(unsigned char *f, const FunctionName &name) {
    for (;;) {
        std::string_view found = name.lower;
        int at = Find(f, found);
        if (at == 0) {
            found = name.upper;
            at = Find(f, found);
        }
        if (at == 0)
            return;
        f[at] = name.byte;
        int tail = f[0] - (at + static_cast<int>(found.size())) + 1;
        std::memmove(f + at + 1, f + at + found.size(), static_cast<size_t>(tail));
        f[0] = static_cast<unsigned char>(f[0] - (found.size() - 1));
    }
}

void ReplaceFunctionNames(unsigned char *f, bool muKnown) {
    for (const FunctionName &name : kFunctionNames)
        ReplaceName(f, name);
    if (muKnown)
        ReplaceName(f, kMuName);
}

void MarkNegations(unsigned char *f) {
    for (int i = 1; i <= f[0]; ++i) {
        if (f[i] == '-' && (i == 1 || f[i - 1] == '('))
            f[i] = code::Negation;
    }
}

bool ParenthesesBalance(const unsigned char *f) {
    int open = 0, close = 0;
    for (int i = 1; i <= f[0]; ++i) {
        open += f[i] == '(';
        close += f[i] == ')';
    }
    return open == close;
}

// Steps of the neighbour rules; marks the exponent letters found among the inner bytes.
bool NeighboursFit(const unsigned char *f, const Grammar &grammar,
                   std::array<bool, MaxFormulaLength + 1> &exponent) {
    const int n = f[0];
    if (!grammar.operandStart(f[1]))
        return false;
    if (!(f[n] == ')' || IsDigit(f[n]) || IsLetter(f[n])))
        return false;
    if (n < 2)
        return true;
    if (!grammar.firstFits(f[1], f[2]))
        return false;
    for (int i = 2; i < n; ++i) {
        if (!grammar.innerFits(f[i - 1], f[i], f[i + 1], exponent[i]))
            return false;
    }
    return grammar.lastFits(f[n - 1], f[n]);
}

// Gives every exponent its sign code: '+' and '-' become 239 and 236, an unsigned exponent gets
// 239 inserted after its letter.
bool MarkExponentSigns(const unsigned char *f,
                       const std::array<bool, MaxFormulaLength + 1> &exponent, Body &out) {
    for (int i = 1; i <= f[0]; ++i) {
        unsigned char b = f[i];
        if (i > 1 && exponent[i - 1]) {
            if (b == '+')
                b = code::ExponentPlus;
            else if (b == '-')
                b = code::ExponentMinus;
            else if (!out.append(code::ExponentPlus))
                return false;
        }
        if (!out.append(b))
            return false;
    }
    return true;
}

// Puts 214 in front of every number literal: directly after the Opener that precedes it, or at
// the very front when the formula begins with a number.
bool MarkNumberStarts(const Body &in, const Grammar &grammar, Body &out) {
    std::array<bool, MaxFormulaLength + 1> startsAfter{};
    bool pending = false;
    for (int i = in.length; i >= 1; --i) {
        unsigned char b = in.bytes[i];
        if (IsDigit(b)) {
            pending = true;
        } else if (pending && grammar.opener(b)) {
            startsAfter[i] = true;
            pending = false;
        }
    }
    if ((IsDigit(in.bytes[1]) || in.bytes[1] == '.') && !out.append(code::NumberStart))
        return false;
    for (int i = 1; i <= in.length; ++i) {
        if (!out.append(in.bytes[i]))
            return false;
        if (startsAfter[i] && !out.append(code::NumberStart))
            return false;
    }
    return true;
}

} // namespace
} // namespace exprcalc

extern "C" uint8_t _CHECKFORMULA(unsigned char *formula, int16_t letterCount) {
    using namespace exprcalc;
    const bool muKnown = TablesAvailable();
    const Grammar grammar(muKnown);
    FoldAndMarkSeparators(formula, letterCount);
    ReplaceFunctionNames(formula, muKnown);
    MarkNegations(formula);
    if (formula[0] == 0 || !ParenthesesBalance(formula))
        return 0;
    std::array<bool, MaxFormulaLength + 1> exponent{};
    if (!NeighboursFit(formula, grammar, exponent))
        return 0;
    // The checked form grows by one byte per literal and per unsigned exponent; a form that
    // would not fit the 255-byte buffer is rejected.
    Body withSigns, checked;
    if (!MarkExponentSigns(formula, exponent, withSigns) ||
        !MarkNumberStarts(withSigns, grammar, checked))
        return 0;
    formula[0] = static_cast<unsigned char>(checked.length);
    std::memcpy(formula + 1, checked.bytes.data() + 1, static_cast<size_t>(checked.length));
    return 1;
}
