// The evaluation of a compiled formula read byte by byte, as the language defines it, with a
// real stack and every check made when its byte is met. The fuzz target holds the module's
// decoded programs against it.
#pragma once

#include <cstdint>

namespace reference {

struct Outcome {
    double value;
    int code;
};

Outcome Evaluate(const unsigned char *formula, const double *lower, const double *upper,
                 int16_t letterCount);

} // namespace reference
