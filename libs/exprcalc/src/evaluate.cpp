// _ALGFUNC: evaluates a compiled formula for one set of variable values.
#include "exprcalc.h"

#include "functions.h"
#include "program_cache.h"

#include <algorithm>
#include <cmath>

namespace exprcalc {
namespace {

// Each thread keeps its own programs, so no evaluation ever sees another's half-decoded one.
constinit thread_local ProgramCache t_programs;

long double Fail(uint8_t *code) {
    *code = 4;
    return 0;
}

// Boxes are shown only on the way to a failure, after which nothing more of the program is
// read, so an evaluation nested inside a box cannot disturb this one.
long double Run(const Program &program, const double *const arrays[2], uint8_t *code) {
    double stack[kStackSize + 1];
    double *top = stack; // the top value; stack[0] stays unused
    for (const Instruction *step = program.steps.data();; ++step) {
        switch (step->op) {
        case Op::Constant:
            *++top = step->value;
            break;
        case Op::Variable:
            *++top = arrays[step->source][step->index];
            break;
        case Op::Add:
            --top;
            top[0] += top[1];
            break;
        case Op::Subtract:
            --top;
            top[0] -= top[1];
            break;
        case Op::Multiply:
            --top;
            top[0] *= top[1];
            break;
        case Op::Divide:
            --top;
            if (top[1] == 0)
                return Fail(code);
            top[0] /= top[1];
            break;
        case Op::Power:
            --top;
            if (!Power(top[0], top[1], top[0]))
                return Fail(code);
            break;
        case Op::AddConstant:
            *top += step->value;
            break;
        case Op::SubtractConstant:
            *top -= step->value;
            break;
        case Op::MultiplyConstant:
            *top *= step->value;
            break;
        case Op::DivideConstant:
            if (step->value == 0)
                return Fail(code);
            *top /= step->value;
            break;
        case Op::PowerConstant:
            if (!Power(*top, step->value, *top))
                return Fail(code);
            break;
        case Op::AddVariable:
            *top += arrays[step->source][step->index];
            break;
        case Op::SubtractVariable:
            *top -= arrays[step->source][step->index];
            break;
        case Op::MultiplyVariable:
            *top *= arrays[step->source][step->index];
            break;
        case Op::DivideVariable: {
            const double divisor = arrays[step->source][step->index];
            if (divisor == 0)
                return Fail(code);
            *top /= divisor;
            break;
        }
        case Op::PowerVariable:
            if (!Power(*top, arrays[step->source][step->index], *top))
                return Fail(code);
            break;
        case Op::Negate:
            *top = -*top;
            break;
        case Op::Abs:
            *top = std::fabs(*top);
            break;
        case Op::Trunc:
            if (!Trunc(*top, *top))
                return Fail(code);
            break;
        case Op::Exp:
            *top = Exp(*top);
            break;
        case Op::Ln:
            if (!Ln(*top, *top))
                return Fail(code);
            break;
        case Op::Sin:
            *top = std::sin(*top);
            break;
        case Op::Cos:
            *top = std::cos(*top);
            break;
        case Op::Tg:
            if (!Tg(*top, *top))
                return Fail(code);
            break;
        case Op::Atg:
            *top = std::atan(*top);
            break;
        case Op::Sh:
            *top = Sh(*top);
            break;
        case Op::Ch:
            *top = Ch(*top);
            break;
        case Op::Th:
            *top = Th(*top);
            break;
        case Op::Ath:
            if (!Ath(*top, *top))
                return Fail(code);
            break;
        case Op::Lstep:
            --top;
            top[0] = top[0] <= top[1] ? 1 : 0;
            break;
        case Op::Rstep:
            --top;
            top[0] = top[0] >= top[1] ? 1 : 0;
            break;
        case Op::Rect:
            top -= 2;
            top[0] = top[1] <= top[0] && top[0] <= top[2] ? 1 : 0;
            break;
        case Op::Gau:
            top -= 2;
            top[0] = Gau(top[0], top[1], top[2]);
            break;
        case Op::Lor:
            top -= 2;
            top[0] = Lor(top[0], top[1], top[2]);
            break;
        case Op::Vgt:
            top -= 4;
            top[0] = Vgt(top[0], top[1], top[2], top[3], top[4]);
            break;
        case Op::Mu:
            top -= 2;
            if (!Mu(top[0], top[1], top[2], top[0]))
                return Fail(code);
            break;
        case Op::Stop:
            *code = step->code;
            return 0;
        case Op::Result:
            *code = 0;
            return *top;
        }
    }
}

} // namespace
} // namespace exprcalc

extern "C" long double _ALGFUNC(const unsigned char *formula, const double *lower,
                                const double *upper, int16_t letterCount, uint8_t *code) {
    using namespace exprcalc;
    const Program &program = t_programs.find(formula);
    const int count = static_cast<uint8_t>(letterCount);
    const int upperValues = upper ? std::min(count, 26) : 0;
    const int lowerValues = !lower  ? 0
                            : upper ? std::clamp(count - 26, 0, 26)
                                    : std::min(count, 26);
    if (program.highestLower < lowerValues && program.highestUpper < upperValues) {
        const double *const arrays[2] = {lower, upper};
        return Run(program, arrays, code);
    }
    // Some letter of the formula has no value: it reads 0 from a table of the values.
    double values[2][26];
    for (int i = 0; i < 26; ++i) {
        values[kLowerArray][i] = i < lowerValues ? lower[i] : 0;
        values[kUpperArray][i] = i < upperValues ? upper[i] : 0;
    }
    const double *const arrays[2] = {values[kLowerArray], values[kUpperArray]};
    return Run(program, arrays, code);
}
