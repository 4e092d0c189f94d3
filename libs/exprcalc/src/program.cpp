#include "program.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace exprcalc {
namespace {

// The text of a number literal, as converted: digits, '.', 'e', '+', '-'.
struct LiteralText {
    std::array<char, MaxFormulaLength + 2> chars{};
    int length = 0;

    void append(char c) { chars[static_cast<size_t>(length++)] = c; }
};

bool ExponentFollows(const unsigned char *f, int pos) {
    if (pos >= f[0])
        return false;
    const unsigned char next = f[pos + 1];
    return IsDigit(next) || next == '.' || next == code::ExponentMinus ||
           next == code::ExponentPlus;
}

// Collects the literal whose first byte is at `pos` (just after 214) and returns the position of
// the byte that ended it, which is read again as the next token.
int ReadLiteral(const unsigned char *f, int pos, LiteralText &text) {
    if (pos <= f[0] && f[pos] == '.')
        text.append('0');
    for (; pos <= f[0]; ++pos) {
        const unsigned char b = f[pos];
        if (IsDigit(b) || b == '.')
            text.append(static_cast<char>(b));
        else if (b == 'e' && IsDigit(f[pos - 1]) && ExponentFollows(f, pos))
            text.append('e');
        else if (b == code::ExponentPlus)
            text.append('+');
        else if (b == code::ExponentMinus)
            text.append('-');
        else
            break;
    }
    return pos;
}

// digits [ '.' digits ] [ 'e' [sign] digits ], nothing else.
bool IsDecimal(const LiteralText &text) {
    const char *c = text.chars.data();
    const char *end = c + text.length;
    auto digits = [&] {
        const char *start = c;
        while (c < end && *c >= '0' && *c <= '9')
            ++c;
        return c > start;
    };
    if (!digits())
        return false;
    if (c < end && *c == '.') {
        ++c;
        if (!digits())
            return false;
    }
    if (c < end && *c == 'e') {
        ++c;
        if (c < end && (*c == '+' || *c == '-'))
            ++c;
        if (!digits())
            return false;
    }
    return c == end;
}

// Converts independently of the process locale. A value too large for a double cannot be
// converted; one too small becomes the nearest double (0 or a subnormal).
bool Convert(LiteralText &text, double &value) {
    if (!IsDecimal(text))
        return false;
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    text.append('\0');
    value = strtod_l(text.chars.data(), nullptr, c);
    return !std::isinf(value);
}

bool IsBinaryOperator(unsigned char b) {
    return b == '+' || b == '-' || b == '*' || b == '/' || b == '^';
}

Op BinaryOp(unsigned char b) {
    switch (b) {
    case '+':
        return Op::Add;
    case '-':
        return Op::Subtract;
    case '*':
        return Op::Multiply;
    case '/':
        return Op::Divide;
    default:
        return Op::Power;
    }
}

Op FunctionOp(unsigned char b) {
    switch (b) {
    case code::Negation:
        return Op::Negate;
    case code::Abs:
        return Op::Abs;
    case code::Trunc:
        return Op::Trunc;
    case code::Exp:
        return Op::Exp;
    case code::Ln:
        return Op::Ln;
    case code::Sin:
        return Op::Sin;
    case code::Cos:
        return Op::Cos;
    case code::Tg:
        return Op::Tg;
    case code::Atg:
        return Op::Atg;
    case code::Sh:
        return Op::Sh;
    case code::Ch:
        return Op::Ch;
    case code::Th:
        return Op::Th;
    case code::Ath:
        return Op::Ath;
    case code::Lstep:
        return Op::Lstep;
    case code::Rstep:
        return Op::Rstep;
    case code::Rect:
        return Op::Rect;
    case code::Gau:
        return Op::Gau;
    case code::Lor:
        return Op::Lor;
    case code::Vgt:
        return Op::Vgt;
    default:
        return Op::Mu;
    }
}

// Offset from a binary operator to its form with the right operand inside the instruction.
int FusedOffset(Op push) {
    return push == Op::Constant ? static_cast<int>(Op::AddConstant) - static_cast<int>(Op::Add)
                                : static_cast<int>(Op::AddVariable) - static_cast<int>(Op::Add);
}

class Emitter {
public:
    explicit Emitter(Program &program) : m_program(program) {
        m_program.slots = 0;
        m_program.functions = false;
    }

    void constant(double value) {
        add(Op::Constant, value);
        ++m_pushes;
    }

    void variable(unsigned char letter) {
        const int slot = IsUpperLetter(letter) ? kUpperSlots + (letter - 'A') : letter - 'a';
        m_program.slots = std::max(m_program.slots, slot + 1);
        add(Op::Variable, 0, static_cast<uint8_t>(slot));
        ++m_pushes;
    }

    // An operator whose operands are known to be on the stack. Pushes directly before it are
    // merged into it where that gives the same bits as the separate steps: the right operand
    // of a binary operator, a negated constant, the three arguments of gau and lor.
    void apply(unsigned char b) {
        Instruction *last = m_count > 0 ? &m_program.steps[m_count - 1] : nullptr;
        if (b == code::Negation && m_pushes >= 1 && last->op == Op::Constant) {
            last->value = -last->value; // still a push
            return;
        }
        if (IsBinaryOperator(b) && m_pushes >= 1) {
            change(*last, static_cast<Op>(static_cast<int>(BinaryOp(b)) + FusedOffset(last->op)));
        } else if ((b == code::Gau || b == code::Lor) && m_pushes >= 3) {
            // The function goes in front of its three pushes, which it reads and skips.
            Instruction *first = last - 2;
            std::copy_backward(first, last + 1, last + 2);
            ++m_count;
            *first = Instruction{0, b == code::Gau ? Op::GauOfPushes : Op::LorOfPushes, 0, 0};
            m_program.functions |= CallsFunction(first->op);
        } else {
            add(IsBinaryOperator(b) ? BinaryOp(b) : FunctionOp(b));
        }
        m_pushes = 0;
    }

    void stop(uint8_t code) { add(Op::Stop, 0, 0, code); }
    void result() { add(Op::Result); }

private:
    void add(Op op, double value = 0, uint8_t slot = 0, uint8_t code = 0) {
        m_program.steps[m_count++] = Instruction{value, op, slot, code};
        m_program.functions |= CallsFunction(op);
    }
    void change(Instruction &step, Op op) {
        step.op = op;
        m_program.functions |= CallsFunction(op);
    }

    Program &m_program;
    int m_count = 0;
    int m_pushes = 0; // plain pushes at the end of the program, which a merge may take
};

} // namespace

void Decode(const unsigned char *formula, Program &program) {
    Emitter emit(program);
    int depth = 0;
    int pos = 1;
    while (pos <= formula[0]) {
        const unsigned char b = formula[pos];
        if (b == code::NumberStart) {
            LiteralText text;
            pos = ReadLiteral(formula, pos + 1, text);
            double value;
            if (!Convert(text, value))
                return emit.stop(3);
            if (depth == kStackSize)
                return emit.stop(4);
            emit.constant(value);
            ++depth;
            continue;
        }
        if (IsLetter(b)) {
            if (depth == kStackSize)
                return emit.stop(4);
            emit.variable(b);
            ++depth;
        } else {
            const int arity = Arity(b);
            if (arity == 0 || depth < arity)
                return emit.stop(4);
            emit.apply(b);
            depth -= arity - 1;
        }
        ++pos;
    }
    if (depth != 1)
        return emit.stop(4);
    emit.result();
}

} // namespace exprcalc
