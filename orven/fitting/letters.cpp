#include "fitting/letters.h"

namespace orven {
namespace {

constexpr unsigned char LiteralStart = 214, ExponentMinus = 236, ExponentPlus = 239;

bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// The byte after the literal that begins at `at` (the byte after its 214), read the way the
// evaluator reads it: digits and points, and an "e" between a digit and a digit, point or sign.
int literalEnd(const CompiledFormula &f, int at, int length) {
    while (at <= length) {
        const unsigned char c = f[static_cast<size_t>(at)];
        if (isDigit(c) || c == '.' || c == ExponentMinus || c == ExponentPlus) {
            ++at;
            continue;
        }
        if (c == 'e' && at > 1 && isDigit(f[static_cast<size_t>(at - 1)]) && at < length) {
            const unsigned char next = f[static_cast<size_t>(at + 1)];
            if (isDigit(next) || next == '.' || next == ExponentMinus || next == ExponentPlus) {
                ++at;
                continue;
            }
        }
        break;
    }
    return at;
}

} // namespace

std::bitset<26> VariablesOf(const CompiledFormula &compiled) {
    std::bitset<26> letters;
    const int length = compiled[0];
    for (int at = 1; at <= length;) {
        const unsigned char c = compiled[static_cast<size_t>(at)];
        if (c == LiteralStart) {
            at = literalEnd(compiled, at + 1, length);
            continue;
        }
        if (c >= 'a' && c <= 'z')
            letters.set(static_cast<size_t>(c - 'a'));
        ++at;
    }
    return letters;
}

} // namespace orven
