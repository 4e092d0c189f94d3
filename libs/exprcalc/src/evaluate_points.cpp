// _ALGFUNC_POINTS: evaluates a compiled formula at many points. The program runs over blocks of
// points, each step as one loop over the block, so that reading the program is paid once per
// block rather than once per point. Every value comes from the same functions as in a run for
// one point, so the results are the same bits.
#include "exprcalc.h"

#include "functions.h"
#include "run.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace exprcalc {
namespace {

constexpr int kBlock = 128;

// The letters at the points: for each slot either a column of values, one per point, or the
// value it has at every point.
struct PointLetters {
    std::array<const double *, 2 * 26> columns{};
    LetterTable values;
    std::array<uint8_t, 26> columnSlots; // the slots with columns, columnCount of them
    int columnCount = 0;
};

PointLetters LettersAtPoints(const double *lower, int16_t letterCount,
                             const double *const *columns) {
    PointLetters letters;
    FillLetterTable(lower, nullptr, CountLetterValues(lower != nullptr, false, letterCount),
                    letters.values);
    // Columns stand in for the lower array of a run for one point, so they carry values
    // wherever that array would.
    const int valued = CountLetterValues(true, false, letterCount).lower;
    for (int slot = 0; columns && slot < valued; ++slot) {
        if (!columns[slot])
            continue;
        letters.columns[slot] = columns[slot];
        letters.columnSlots[letters.columnCount++] = static_cast<uint8_t>(slot);
    }
    return letters;
}

// Runs the points first … last−1 one at a time, exactly as _ALGFUNC runs each: the index of the
// first point that fails (its code in *code), or `last`.
int RunPointByPoint(const Program &program, const PointLetters &letters, int first, int last,
                    double *results, uint8_t *code) {
    LetterTable values = letters.values;
    for (int i = first; i < last; ++i) {
        for (int k = 0; k < letters.columnCount; ++k) {
            const uint8_t slot = letters.columnSlots[k];
            values[slot] = letters.columns[slot][i];
        }
        const long double value = Run(program, values.data(), code);
        if (*code != 0)
            return i;
        results[i] = static_cast<double>(value);
    }
    return last;
}

// One operand of a step across a block: a column from the block's first point, or one value.
struct Operand {
    const double *column;
    double value;
};

struct ColumnAt {
    const double *column;
    double operator()(int i) const { return column[i]; }
};
struct ValueAt {
    double value;
    double operator()(int) const { return value; }
};

// Calls `f` with the reader of `operand` that fits it, so that each loop has only one kind.
template <typename F> void Visit(const Operand &operand, F f) {
    if (operand.column)
        f(ColumnAt{operand.column});
    else
        f(ValueAt{operand.value});
}

// A function of the language as a callable that the loops inline.
template <auto Function> constexpr auto Of = [](auto... args) { return Function(args...); };

// A function that can fail, as one that notes the failure in `failed` (its value is then 0).
template <auto Function> struct Checked {
    bool &failed;
    template <typename... Args> double operator()(Args... args) const {
        double result = 0;
        if (!Function(args..., result))
            failed = true;
        return result;
    }
};

// The exponentials of a block's Gaussians, in a loop of their own: calls in the middle of a
// larger one would save and restore its values around every exponential.
[[gnu::noinline]] void GauExponentials(const double *t, int n, double *exponential) {
    for (int i = 0; i < n; ++i)
        exponential[i] = GauExponential(t[i]);
}

// The first and the last step of a block's Gaussians, as loops with no branch (compiled on their
// own: inside the larger run the compiler does not vectorise them).
template <typename X, typename M, typename S>
[[gnu::noinline]] void GauSquares(X x, M m, S s, int n, double *t) {
    for (int i = 0; i < n; ++i)
        t[i] = GauSquare(x(i), m(i), s(i));
}
template <typename X, typename M, typename S>
[[gnu::noinline]] void GauValues(X x, M m, S s, const double *t, const double *exponential, int n,
                                 double *out) {
    for (int i = 0; i < n; ++i)
        out[i] = GauValue(x(i), m(i), s(i), t[i], exponential[i]);
}

class BlockRun {
public:
    BlockRun(const PointLetters &letters, int first, int n, double *stack)
        : m_letters(letters), m_first(first), m_n(n), m_top(stack) {}

    // Runs `program` over the block into results[first …]; false when a step failed at one of
    // its points or is one left to runs for one point: the steps that can show a message box
    // (tg, ath, mu) and Stop. Nothing is written then.
    bool run(const Program &program, double *results);

private:
    Operand letter(uint8_t slot) const {
        const double *column = m_letters.columns[slot];
        return column ? Operand{column + m_first, 0} : Operand{nullptr, m_letters.values[slot]};
    }
    Operand pushed(const Instruction &push) const {
        return push.op == Op::Constant ? Operand{nullptr, push.value} : letter(push.slot);
    }
    Operand constant(const Instruction &step) const { return {nullptr, step.value}; }

    void push(const Operand &operand) {
        m_top += kBlock;
        Visit(operand, [this](auto at) {
            for (int i = 0; i < m_n; ++i)
                m_top[i] = at(i);
        });
    }

    // The top `Arity` blocks replaced by f of them, the deepest first.
    template <int Arity, typename F> void apply(F f) {
        apply(f, std::make_index_sequence<Arity>{});
    }
    template <typename F, size_t... K> void apply(F f, std::index_sequence<K...>) {
        double *const base = m_top - (sizeof...(K) - 1) * kBlock;
        for (int i = 0; i < m_n; ++i)
            base[i] = f(base[K * kBlock + i]...);
        m_top = base;
    }

    // The top block replaced by f of it and `right`.
    template <typename F> void withRight(const Operand &right, F f) {
        Visit(right, [this, f](auto at) {
            for (int i = 0; i < m_n; ++i)
                m_top[i] = f(m_top[i], at(i));
        });
    }

    // f(x, m, s, n, out) for the three pushes that follow a merged gau or lor, pushed.
    template <typename F> void ofPushes(const Instruction *pushes, F f) {
        m_top += kBlock;
        Visit(pushed(pushes[0]), [&](auto x) {
            Visit(pushed(pushes[1]), [&](auto m) {
                Visit(pushed(pushes[2]), [&](auto s) { f(x, m, s, m_n, m_top); });
            });
        });
    }
    // The same for x, m and s on the stack.
    template <typename F> void ofStack(F f) {
        double *const x = m_top - 2 * kBlock;
        f(ColumnAt{x}, ColumnAt{x + kBlock}, ColumnAt{m_top}, m_n, x);
        m_top = x;
    }

    // gau(x, m, s) at the points of the block into out[0 … n−1], which may be x's own block.
    template <typename X, typename M, typename S> void gaussian(X x, M m, S s, double *out) {
        GauSquares(x, m, s, m_n, m_scratch);
        GauExponentials(m_scratch, m_n, m_exponential);
        GauValues(x, m, s, m_scratch, m_exponential, m_n, out);
    }

    // The top block to the power `exponent`. When that is one integral exponent, the points'
    // products take their factors in turn, each point in Power's order: the products of the
    // block then grow side by side instead of one after the other.
    void power(const Operand &exponent, const Checked<Power> &each) {
        Product product;
        if (exponent.column || !ProductOf(exponent.value, product))
            return withRight(exponent, each);
        double *const base = m_scratch;
        std::copy(m_top, m_top + m_n, base);
        std::fill(m_top, m_top + m_n, 1.0);
        for (int i = 0; i < m_n; ++i)
            if (product.divide && base[i] == 0)
                m_failed = true;
        for (int k = 0; k < product.count; ++k) {
            if (product.divide)
                withRight({base, 0}, [](double r, double a) { return r / a; });
            else
                withRight({base, 0}, [](double r, double a) { return r * a; });
        }
    }

    const PointLetters &m_letters;
    int m_first;
    int m_n;
    double *m_top; // the block of the top of the stack; the first one holds the initial 0
    bool m_failed = false;
    double m_scratch[kBlock]; // of the step being taken
    double m_exponential[kBlock];
};

bool BlockRun::run(const Program &program, double *results) {
    const auto add = [](double a, double b) { return a + b; };
    const auto subtract = [](double a, double b) { return a - b; };
    const auto multiply = [](double a, double b) { return a * b; };
    const auto divide = [this](double a, double b) {
        if (b == 0)
            m_failed = true;
        return a / b;
    };
    const Checked<Power> power{m_failed};
    const auto gaussian = [this](auto x, auto m, auto s, int, double *out) {
        this->gaussian(x, m, s, out);
    };
    const auto lorentzian = [](auto x, auto m, auto s, int n, double *out) {
        for (int i = 0; i < n; ++i)
            out[i] = Lor(x(i), m(i), s(i));
    };
    for (const Instruction *step = program.steps.data(); !m_failed; ++step) {
        switch (step->op) {
        case Op::Constant:
            push(constant(*step));
            break;
        case Op::Variable:
            push(letter(step->slot));
            break;
        case Op::Add:
            apply<2>(add);
            break;
        case Op::Subtract:
            apply<2>(subtract);
            break;
        case Op::Multiply:
            apply<2>(multiply);
            break;
        case Op::Divide:
            apply<2>(divide);
            break;
        case Op::Power:
            apply<2>(power);
            break;
        case Op::AddConstant:
            withRight(constant(*step), add);
            break;
        case Op::SubtractConstant:
            withRight(constant(*step), subtract);
            break;
        case Op::MultiplyConstant:
            withRight(constant(*step), multiply);
            break;
        case Op::DivideConstant:
            withRight(constant(*step), divide);
            break;
        case Op::PowerConstant:
            this->power(constant(*step), power);
            break;
        case Op::AddVariable:
            withRight(letter(step->slot), add);
            break;
        case Op::SubtractVariable:
            withRight(letter(step->slot), subtract);
            break;
        case Op::MultiplyVariable:
            withRight(letter(step->slot), multiply);
            break;
        case Op::DivideVariable:
            withRight(letter(step->slot), divide);
            break;
        case Op::PowerVariable:
            this->power(letter(step->slot), power);
            break;
        case Op::Negate:
            apply<1>([](double x) { return -x; });
            break;
        case Op::Abs:
            apply<1>([](double x) { return std::fabs(x); });
            break;
        case Op::Trunc:
            apply<1>(Checked<Trunc>{m_failed});
            break;
        case Op::Exp:
            apply<1>(Of<Exp>);
            break;
        case Op::Ln:
            apply<1>(Checked<Ln>{m_failed});
            break;
        case Op::Sin:
            apply<1>([](double x) { return std::sin(x); });
            break;
        case Op::Cos:
            apply<1>([](double x) { return std::cos(x); });
            break;
        case Op::Atg:
            apply<1>([](double x) { return std::atan(x); });
            break;
        case Op::Sh:
            apply<1>(Of<Sh>);
            break;
        case Op::Ch:
            apply<1>(Of<Ch>);
            break;
        case Op::Th:
            apply<1>(Of<Th>);
            break;
        case Op::Lstep:
            apply<2>([](double a, double b) { return a <= b ? 1.0 : 0.0; });
            break;
        case Op::Rstep:
            apply<2>([](double a, double b) { return a >= b ? 1.0 : 0.0; });
            break;
        case Op::Rect:
            apply<3>([](double x, double a, double b) { return a <= x && x <= b ? 1.0 : 0.0; });
            break;
        case Op::Gau:
            ofStack(gaussian);
            break;
        case Op::Lor:
            apply<3>(Of<Lor>);
            break;
        case Op::GauOfPushes:
            ofPushes(step + 1, gaussian);
            step += 3;
            break;
        case Op::LorOfPushes:
            ofPushes(step + 1, lorentzian);
            step += 3;
            break;
        case Op::Vgt:
            apply<5>(Of<Vgt>);
            break;
        case Op::Result:
            std::copy(m_top, m_top + m_n, results + m_first);
            return true;
        default: // tg, ath, mu, Stop
            return false;
        }
    }
    return false;
}

// The stack of blocks of the calling thread: the initial 0 and at most kStackSize values.
double *BlockStack() {
    thread_local const std::unique_ptr<double[]> stack =
        std::make_unique_for_overwrite<double[]>((kStackSize + 1) * kBlock);
    return stack.get();
}

} // namespace
} // namespace exprcalc

extern "C" int32_t _ALGFUNC_POINTS(const unsigned char *formula, const double *lower,
                                   int16_t letterCount, const double *const *columns, int32_t count,
                                   double *results, uint8_t *code) {
    using namespace exprcalc;
    *code = 0;
    if (count <= 0)
        return 0;
    const Program &program = ThreadProgram(formula);
    const PointLetters letters = LettersAtPoints(lower, letterCount, columns);
    double *const stack = BlockStack();
    for (int first = 0; first < count; first += kBlock) {
        const int last = std::min(count, first + kBlock);
        // A block that fails somewhere is run again point by point, which finds the first
        // failing point and its code, and writes the values before it.
        if (BlockRun(letters, first, last - first, stack).run(program, results))
            continue;
        const int failed = RunPointByPoint(program, letters, first, last, results, code);
        if (failed < last)
            return failed;
    }
    return count;
}
