/*
 * Interprets a postfix formula straight from its bytes: byte 0 holds the length n, bytes 1 to n
 * hold operands and operators. Evaluate walks them once, pushing letters and literals on a fixed
 * stack, while each operator replaces its topmost arguments with one result. Arity decides how
 * many arguments Apply may read, so an operator must be listed alike in both. The outcome's code
 * is 0 for a value, 3 for a malformed or overflowing literal and 4 for every other failure; the
 * value is 0 whenever the code is not.
 */
#include "reference.h"

#include "functions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace reference {
namespace {

// Most operands that may wait at once; pushing one more ends the evaluation with code 4.
constexpr int kStack = 80;

bool Digit(unsigned char b) {
    return b >= '0' && b <= '9';
}

// The value of a letter: which letters carry values follows from the letter count and the
// presence of the upper array; the rest read 0.
double Letter(unsigned char b, const double *lower, const double *upper, int16_t letterCount) {
    // Only the low byte counts, so 256 letters read as 0 and −1 as 255.
    const int count = letterCount & 0xFF;
    const bool isUpper = b >= 'A' && b <= 'Z';
    const int index = isUpper ? b - 'A' : b - 'a';
    int valued;
    const double *array;
    if (isUpper) {
        valued = upper ? std::min(count, 26) : 0;
        array = upper;
    } else {
        // With an upper array the capitals take the first 26 values and the small letters the
        // rest: a count of 30 covers A to Z and a to d. Without one, 30 covers a to z and capitals
        // read 0.
        valued = upper ? std::max(0, std::min(count - 26, 26)) : std::min(count, 26);
        array = lower;
    }
    return array && index < valued ? array[index] : 0.0;
}

// The text of a literal whose 214 is at `pos`; `pos` ends at the byte after it.
std::string LiteralText(const unsigned char *f, int &pos) {
    const int n = f[0];
    std::string text;
    ++pos;
    // A leading point gets a zero in front, because Decimal insists on a digit first: ".5" becomes
    // "0.5".
    if (pos <= n && f[pos] == '.')
        text = "0";
    for (; pos <= n; ++pos) {
        const unsigned char b = f[pos];
        if (Digit(b) || b == '.') {
            // Digits and points are collected without regard to order; Decimal later rejects texts
            // such as "1.2.3".
            text += static_cast<char>(b);
        } else if (b == 'e' && Digit(f[pos - 1]) && pos < n &&
                   (Digit(f[pos + 1]) || f[pos + 1] == '.' || f[pos + 1] == 236 ||
                    f[pos + 1] == 239)) {
            // An e belongs to the number only between a digit and something that can begin an
            // exponent; otherwise it ends the literal and Evaluate reads it as the letter e. Bytes
            // 2, e, 236, 3 give "2e-3". The test of pos against n keeps the look ahead inside the
            // formula.
            text += 'e';
        } else if (b == 239) {
            text += '+';
        } else if (b == 236) {
            text += '-';
        } else {
            break;
        }
    }
    return text;
}

// A decimal number: digits, optionally a point and digits, optionally e, a sign and digits.
bool Decimal(const std::string &text, double &value) {
    size_t i = 0;
    auto digits = [&] {
        const size_t start = i;
        while (i < text.size() && Digit(static_cast<unsigned char>(text[i])))
            ++i;
        return i > start;
    };
    if (!digits())
        return false;
    // The comma steps over the point before digits are demanded, so "1." fails.
    if (i < text.size() && text[i] == '.' && !(++i, digits()))
        return false;
    if (i < text.size() && text[i] == 'e') {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    // The whole text must be used up, so strtod only ever sees this plain form.
    if (i != text.size())
        return false;
    value = std::strtod(text.c_str(), nullptr);
    // "1e999" overflows to infinity and is refused, while a number too small for a double is
    // accepted.
    return !std::isinf(value);
}

// The number of arguments an operator takes; 0 marks a byte that is no operator.
int Arity(unsigned char b) {
    switch (b) {
    case '+':
    case '-':
    case '*':
    case '/':
    case '^':
    case 194:
    case 207:
        return 2;
    case 195:
    case 204:
    case 206:
    case 208:
        return 3;
    case 201:
        return 5;
    case 192:
    case 197:
    case 199:
    case 202:
    case 203:
    case 205:
    case 209:
    case 210:
    case 211:
    case 212:
    case 215:
    case 216:
    case 220:
        return 1;
    default:
        return 0;
    }
}

// Applies operator `b` to its arguments x[0] … x[arity − 1]; false when it fails.
bool Apply(unsigned char b, const double *x, double &r) {
    using namespace exprcalc;
    switch (b) {
    case '+':
        r = x[0] + x[1];
        return true;
    case '-':
        r = x[0] - x[1];
        return true;
    case '*':
        r = x[0] * x[1];
        return true;
    case '/':
        // Negative zero equals 0 and fails as well; a NaN divisor does not and gives NaN.
        if (x[1] == 0)
            return false;
        r = x[0] / x[1];
        return true;
    case '^':
        return Power(x[0], x[1], r);
    case 205:
        r = -x[0];
        return true;
    case 192:
        r = std::fabs(x[0]);
        return true;
    case 220:
        return Trunc(x[0], r);
    case 197:
        r = Exp(x[0]);
        return true;
    case 203:
        return Ln(x[0], r);
    case 209:
        r = std::sin(x[0]);
        return true;
    case 202:
        r = std::cos(x[0]);
        return true;
    case 210:
        return Tg(x[0], r);
    case 211:
        r = std::atan(x[0]);
        return true;
    case 216:
        r = Sh(x[0]);
        return true;
    case 215:
        r = Ch(x[0]);
        return true;
    case 199:
        r = Th(x[0]);
        return true;
    case 212:
        return Ath(x[0], r);
    case 194:
        r = x[0] <= x[1] ? 1 : 0;
        return true;
    case 207:
        r = x[0] >= x[1] ? 1 : 0;
        return true;
    case 208:
        // The first argument is tested against the closed range of the other two: 2, 1, 3 gives 1.
        // A NaN anywhere makes it 0.
        r = x[1] <= x[0] && x[0] <= x[2] ? 1 : 0;
        return true;
    case 204:
        r = Gau(x[0], x[1], x[2]);
        return true;
    case 206:
        r = Lor(x[0], x[1], x[2]);
        return true;
    case 201:
        r = Vgt(x[0], x[1], x[2], x[3], x[4]);
        return true;
    case 195:
        return Mu(x[0], x[1], x[2], r);
    default:
        return false;
    }
}

} // namespace

Outcome Evaluate(const unsigned char *f, const double *lower, const double *upper,
                 int16_t letterCount) {
    double stack[kStack];
    int depth = 0;
    int pos = 1;
    while (pos <= f[0]) {
        const unsigned char b = f[pos];
        if (b == 214) {
            double value;
            // LiteralText has already moved `pos` past the literal, hence no further step here.
            // The text is checked before the depth, so a bad literal on a full stack reports 3,
            // not 4.
            if (!Decimal(LiteralText(f, pos), value))
                return {0, 3};
            if (depth == kStack)
                return {0, 4};
            stack[depth++] = value;
            continue;
        }
        ++pos;
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) {
            if (depth == kStack)
                return {0, 4};
            stack[depth++] = Letter(b, lower, upper, letterCount);
            continue;
        }
        const int arity = Arity(b);
        if (arity == 0 || depth < arity)
            return {0, 4};
        double result;
        // Arguments lie in the order they were pushed: 5, 3, '-' computes 5 − 3.
        if (!Apply(b, stack + depth - arity, result))
            return {0, 4};
        depth -= arity;
        // Needs no check for room, as at least one argument was just removed.
        stack[depth++] = result;
    }
    // An empty formula leaves nothing on the stack and surplus operands leave several; both fail.
    if (depth != 1)
        return {0, 4};
    return {stack[0], 0};
}

} // namespace reference
