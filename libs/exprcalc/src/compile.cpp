// _A2IP: converts a checked form into postfix order in one pass with an operator stack.
#include "exprcalc.h"

#include "bytecodes.h"

#include <array>
#include <cstring>

namespace exprcalc {
namespace {

// Stack priorities; a lower number binds tighter.
int Priority(unsigned char b) {
    switch (b) {
    case '^':
        return 1;
    case '*':
    case '/':
    case code::Negation:
        return 2;
    case '+':
    case '-':
        return 3;
    case '(':
        return 4;
    default:
        return 0; // function codes, the only other bytes ever pushed
    }
}

class PostfixWriter {
public:
    void emit(unsigned char b) { m_out[m_outLength++] = b; }
    void push(unsigned char b) { m_stack[m_depth++] = b; }

    // Moves operators to the output while the top's priority is at most `p`; an opening
    // parenthesis reached this way is dropped and ends the popping.
    void popWhile(int p) {
        while (m_depth > 0 && Priority(m_stack[m_depth - 1]) <= p) {
            unsigned char b = m_stack[--m_depth];
            if (b == '(')
                return;
            emit(b);
        }
    }

    void writeTo(unsigned char *target) const {
        target[0] = static_cast<unsigned char>(m_outLength);
        std::memcpy(target + 1, m_out.data(), static_cast<size_t>(m_outLength));
    }

private:
    // Every input byte reaches the output or the stack at most once, so neither outgrows the
    // 255 bytes of a formula.
    std::array<unsigned char, MaxFormulaLength> m_out{};
    std::array<unsigned char, MaxFormulaLength> m_stack{};
    int m_outLength = 0;
    int m_depth = 0;
};

} // namespace
} // namespace exprcalc

extern "C" void _A2IP(const unsigned char *source, unsigned char *target) {
    using namespace exprcalc;
    PostfixWriter writer;
    for (int i = 1; i <= source[0]; ++i) {
        const unsigned char b = source[i];
        switch (b) {
        case '(':
            writer.push(b);
            break;
        case ')':
            writer.popWhile(4);
            break;
        case '+':
        case '-':
            writer.popWhile(3);
            writer.push(b);
            break;
        case '*':
        case '/':
            writer.popWhile(2);
            writer.push(b);
            break;
        case '^':
            writer.popWhile(1);
            writer.push(b);
            break;
        case code::Separator:
            writer.popWhile(3);
            break;
        default:
            if (b == code::Negation || IsFunctionCode(b)) {
                writer.popWhile(0);
                writer.push(b);
            } else {
                writer.emit(b);
            }
        }
    }
    writer.popWhile(5);
    writer.writeTo(target);
}
