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

    void constant(double value) { add(Op::Constant, value); }

    void variable(unsigned char letter) {
        const int slot = IsUpperLetter(letter) ? kUpperSlots + (letter - 'A') : letter - 'a';
        m_program.slots = std::max(m_program.slots, slot + 1);
        add(Op::Variable, 0, static_cast<uint8_t>(slot));
    }

    // An operator whose operands are known to be on the stack. A push directly before a binary
    // operator becomes its right operand, and a negated constant is folded: both give the same
    // bits as the separate steps.
    void apply(unsigned char b) {
        Instruction *last = m_count > 0 ? &m_program.steps[m_count - 1] : nullptr;
        const bool lastPushes = last && (last->op == Op::Constant || last->op == Op::Variable);
        if (IsBinaryOperator(b)) {
            if (lastPushes)
                change(*last,
                       static_cast<Op>(static_cast<int>(BinaryOp(b)) + FusedOffset(last->op)));
            else
                add(BinaryOp(b));
        } else if (b == code::Negation && last && last->op == Op::Constant) {
            last->value = -last->value;
        } else if ((b == code::Gau || b == code::Lor) && lastPushLetters(3)) {
            m_count -= 3;
            const Instruction *x = &m_program.steps[m_count];
            add(b == code::Gau ? Op::GauLetters : Op::LorLetters, 0, x[0].slot, x[1].slot,
                x[2].slot);
        } else {
            add(FunctionOp(b));
        }
    }

    void stop(uint8_t code) { add(Op::Stop, 0, 0, 0, 0, code); }
    void result() { add(Op::Result); }

private:
    void add(Op op, double value = 0, uint8_t slot = 0, uint8_t slot2 = 0, uint8_t slot3 = 0,
             uint8_t code = 0) {
        m_program.steps[m_count++] = Instruction{value, op, slot, slot2, slot3, code};
        m_program.functions |= CallsFunction(op);
    }
    bool lastPushLetters(int n) const {
        if (m_count < n)
            return false;
        for (int i = m_count - n; i < m_count; ++i)
            if (m_program.steps[i].op != Op::Variable)
                return false;
        return true;
    }
    void change(Instruction &step, Op op) {
        step.op = op;
        m_program.functions |= CallsFunction(op);
    }

    Program &m_program;
    int m_count = 0;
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
