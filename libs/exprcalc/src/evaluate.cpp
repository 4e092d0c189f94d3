// _ALGFUNC: evaluates a compiled formula for one set of variable values.
#include "exprcalc.h"

#include "functions.h"
#include "program_cache.h"
#include "run.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace exprcalc {
namespace {

// Each thread keeps its own programs, so no evaluation ever sees another's half-decoded one.
// Reaching them is a single thread-local read; the owner frees them when the thread ends.
[[gnu::tls_model("initial-exec")]] thread_local ProgramCache *t_programs = nullptr;

ProgramCache &ThreadPrograms() {
    struct Owner {
        std::unique_ptr<ProgramCache> programs = std::make_unique<ProgramCache>(); // empty
        Owner() { t_programs = programs.get(); }
        ~Owner() { t_programs = nullptr; }
    };
    static thread_local Owner owner;
    return *owner.programs;
}

long double Fail(uint8_t *code) {
    *code = 4;
    return 0;
}

// Marks a step that calls a function: in the copy of Run for programs without such steps it
// never occurs, and that copy then calls nothing and saves no registers.
template <bool WithFunctions> [[gnu::always_inline]] inline void FunctionStep() {
    if constexpr (!WithFunctions)
        __builtin_unreachable();
}

// The top of the stack lives in `top`, the values under it in `under`; the first push parks
// the initial 0 in under[0], which no operator ever takes since the depth of every step was
// verified when the program was decoded.
//
// Boxes are shown only on the way to a failure, after which nothing more of the program is
// read, so an evaluation nested inside a box cannot disturb this one.
template <bool WithFunctions>
[[gnu::noinline]] long double Run(const Program &program, const double *letters, uint8_t *code) {
    double under[kStackSize + 1];
    double *next = under; // where the next value pushed under the top goes
    double top = 0;
    double result; // of the functions that can fail, kept apart so that `top` stays a register
    auto pop = [&next] { return *--next; };
    auto pushed = [letters](const Instruction &push) {
        return push.op == Op::Constant ? push.value : letters[push.slot];
    };
    for (const Instruction *step = program.steps.data();; ++step) {
        switch (step->op) {
        case Op::Constant:
            *next++ = top;
            top = step->value;
            break;
        case Op::Variable:
            *next++ = top;
            top = letters[step->slot];
            break;
        case Op::Add:
            top = pop() + top;
            break;
        case Op::Subtract:
            top = pop() - top;
            break;
        case Op::Multiply:
            top = pop() * top;
            break;
        case Op::Divide: {
            const double a = pop();
            if (top == 0)
                return Fail(code);
            top = a / top;
            break;
        }
        case Op::Power: {
            FunctionStep<WithFunctions>();
            const double a = pop();
            if (!Power(a, top, result))
                return Fail(code);
            top = result;
            break;
        }
        case Op::AddConstant:
            top += step->value;
            break;
        case Op::SubtractConstant:
            top -= step->value;
            break;
        case Op::MultiplyConstant:
            top *= step->value;
            break;
        case Op::DivideConstant:
            if (step->value == 0)
                return Fail(code);
            top /= step->value;
            break;
        case Op::PowerConstant:
            FunctionStep<WithFunctions>();
            if (!Power(top, step->value, result))
                return Fail(code);
            top = result;
            break;
        case Op::AddVariable:
            top += letters[step->slot];
            break;
        case Op::SubtractVariable:
            top -= letters[step->slot];
            break;
        case Op::MultiplyVariable:
            top *= letters[step->slot];
            break;
        case Op::DivideVariable: {
            const double divisor = letters[step->slot];
            if (divisor == 0)
                return Fail(code);
            top /= divisor;
            break;
        }
        case Op::PowerVariable:
            FunctionStep<WithFunctions>();
            if (!Power(top, letters[step->slot], result))
                return Fail(code);
            top = result;
            break;
        case Op::Negate:
            top = -top;
            break;
        case Op::Abs:
            top = std::fabs(top);
            break;
        case Op::Trunc:
            FunctionStep<WithFunctions>();
            if (!Trunc(top, result))
                return Fail(code);
            top = result;
            break;
        case Op::Exp:
            FunctionStep<WithFunctions>();
            top = Exp(top);
            break;
        case Op::Ln:
            FunctionStep<WithFunctions>();
            if (!Ln(top, result))
                return Fail(code);
            top = result;
            break;
        case Op::Sin:
            FunctionStep<WithFunctions>();
            top = std::sin(top);
            break;
        case Op::Cos:
            FunctionStep<WithFunctions>();
            top = std::cos(top);
            break;
        case Op::Tg:
            FunctionStep<WithFunctions>();
            if (!Tg(top, result))
                return Fail(code);
            top = result;
            break;
        case Op::Atg:
            FunctionStep<WithFunctions>();
            top = std::atan(top);
            break;
        case Op::Sh:
            FunctionStep<WithFunctions>();
            top = Sh(top);
            break;
        case Op::Ch:
            FunctionStep<WithFunctions>();
            top = Ch(top);
            break;
        case Op::Th:
            FunctionStep<WithFunctions>();
            top = Th(top);
            break;
        case Op::Ath:
            FunctionStep<WithFunctions>();
            if (!Ath(top, result))
                return Fail(code);
            top = result;
            break;
        case Op::Lstep:
            top = pop() <= top ? 1 : 0;
            break;
        case Op::Rstep:
            top = pop() >= top ? 1 : 0;
            break;
        case Op::Rect: {
            const double a = pop();
            const double x = pop();
            top = a <= x && x <= top ? 1 : 0;
            break;
        }
        case Op::Gau: {
            FunctionStep<WithFunctions>();
            const double m = pop();
            top = Gau(pop(), m, top);
            break;
        }
        case Op::Lor: {
            const double m = pop();
            top = Lor(pop(), m, top);
            break;
        }
        case Op::GauOfPushes:
            FunctionStep<WithFunctions>();
            *next++ = top;
            top = Gau(pushed(step[1]), pushed(step[2]), pushed(step[3]));
            step += 3;
            break;
        case Op::LorOfPushes:
            *next++ = top;
            top = Lor(pushed(step[1]), pushed(step[2]), pushed(step[3]));
            step += 3;
            break;
        case Op::Vgt: {
            FunctionStep<WithFunctions>();
            const double g = pop();
            const double m = pop();
            const double w = pop();
            top = Vgt(pop(), w, m, g, top);
            break;
        }
        case Op::Mu: {
            FunctionStep<WithFunctions>();
            const double z = pop();
            if (!Mu(pop(), z, top, result))
                return Fail(code);
            top = result;
            break;
        }
        case Op::Stop:
            *code = step->code;
            return 0;
        case Op::Result:
            *code = 0;
            return top;
        default:
            __builtin_unreachable(); // decoded programs hold no other operation
        }
    }
}

} // namespace

const Program &ThreadProgram(const unsigned char *formula) {
    const Program *program = t_programs ? t_programs->latest(formula) : nullptr;
    return program ? *program : ThreadPrograms().find(formula);
}

long double Run(const Program &program, const double *letters, uint8_t *code) {
    return program.functions ? Run<true>(program, letters, code)
                             : Run<false>(program, letters, code);
}

LetterValues CountLetterValues(bool hasLower, bool hasUpper, int16_t letterCount) {
    const int count = static_cast<uint8_t>(letterCount);
    if (!hasUpper)
        return {hasLower ? std::min(count, 26) : 0, 0};
    return {hasLower ? std::clamp(count - 26, 0, 26) : 0, std::min(count, 26)};
}

void FillLetterTable(const double *lower, const double *upper, LetterValues counts,
                     LetterTable &table) {
    for (int i = 0; i < 26; ++i) {
        table[i] = i < counts.lower ? lower[i] : 0;
        table[kUpperSlots + i] = i < counts.upper ? upper[i] : 0;
    }
}

namespace {

// Everything but the common case: a formula not at hand, upper-case letters, or a letter
// without a value, which then reads 0.
[[gnu::noinline]] long double EvaluateInFull(const unsigned char *formula, const double *lower,
                                             const double *upper, int16_t letterCount,
                                             uint8_t *code) {
    const Program &program = ThreadPrograms().find(formula);
    const LetterValues counts = CountLetterValues(lower != nullptr, upper != nullptr, letterCount);
    const double *letters = lower;
    LetterTable values;
    if (program.slots > counts.lower) {
        FillLetterTable(lower, upper, counts, values);
        letters = values.data();
    }
    return Run(program, letters, code);
}

} // namespace
} // namespace exprcalc

extern "C" long double _ALGFUNC(const unsigned char *formula, const double *lower,
                                const double *upper, int16_t letterCount, uint8_t *code) {
    using namespace exprcalc;
    // The common case, the formula of the previous call again with all its letters in the
    // lower array (as the program evaluates), calls nothing but the run itself.
    const Program *program = t_programs ? t_programs->latest(formula) : nullptr;
    if (program && !upper && lower &&
        program->slots <= std::min<int>(static_cast<uint8_t>(letterCount), 26)) [[likely]]
        return Run(*program, lower, code);
    return EvaluateInFull(formula, lower, upper, letterCount, code);
}
