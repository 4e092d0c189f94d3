// Stand-in for exprcalc.so beside the fuzz programs: accepts a formula made of letters, digits,
// points, operators and balanced parentheses that ends with an operand, and compiles it to
// itself. Enough for format strings to be read, so that the fuzzers reach header matching.
#include "exprcalc.h"

#include <cstring>

namespace {
bool isOneOf(unsigned char c, const char *set) {
    return c != 0 && std::strchr(set, c);
}
} // namespace

extern "C" {

long double _ALGFUNC(const unsigned char *, const double *, const double *, int16_t,
                     uint8_t *code) {
    *code = 3;
    return 0.0L;
}

uint8_t _CHECKFORMULA(unsigned char *formula, int16_t) {
    int length = formula[0];
    int depth = 0;
    for (int i = 1; i <= length; ++i) {
        unsigned char c = formula[i];
        bool operand = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (!operand && !isOneOf(c, ".+-*/^"))
            return 0;
        if (depth < 0)
            return 0;
    }
    unsigned char last = formula[length];
    return length > 0 && depth == 0 && !isOneOf(last, ".+-*/^(");
}

void _A2IP(const unsigned char *source, unsigned char *target) {
    std::memmove(target, source, static_cast<size_t>(source[0]) + 1);
}
}
