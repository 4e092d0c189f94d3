// Placeholder until the formula language is written: every formula is rejected.
#include "exprcalc.h"

#include <cstring>

extern "C" {
long double _ALGFUNC(const unsigned char *, const double *, const double *, int16_t,
                     uint8_t *code) {
    *code = 3;
    return 0.0L;
}
uint8_t _CHECKFORMULA(unsigned char *, int16_t) { return 0; }
void _A2IP(const unsigned char *source, unsigned char *target) {
    std::memmove(target, source, static_cast<size_t>(source[0]) + 1);
}
}
