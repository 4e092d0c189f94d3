// Evaluating a formula at many points at once against evaluating it point by point.
#include "formula_helpers.h"

#include "platform/messages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace formula_test;

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Every column is filled to this length, so no count in kCounts may exceed it.
constexpr int kMostPoints = 700;
// No block boundary falls on 1, 129 or 300; 128 and 256 are the first blocks' ends.
constexpr int kCounts[] = {0, 1, 127, 128, 129, 300, kMostPoints};

// A value no evaluation gives, marking results that must not be written.
double Untouched() {
    // All exponent bits are set and the fraction is not 0, so this is a NaN with a recognisable
    // payload. It equals nothing under ==, and has to be compared with SameBits.
    const uint64_t bits = 0x7ff4dead0000beefull;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Stricter than == for zeros, since 0 and −0 differ, and usable for NaN, which matches itself when
// its bits agree.
bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Letters that vary over the points: z runs from −3 in steps of 1/64 (exactly 0 at point 192);
// a, m and s take ordinary values with NaN, ±∞ and −0 among them.
double ColumnValue(char letter, int i) {
    // The order of the tests for a matters only where two remainders coincide; the first one wins.
    // Infinity is positive at odd points and negative at even ones: +∞ at 5, −∞ at 46. Besides −0
    // at point 4, a is an exact 0 at point 80. m stays between 0.5 and 1.5 and the default between
    // 2 and 2.49, so neither is ever 0 as a width.
    switch (letter) {
    case 'z':
        return -3 + i / 64.0;
    case 'a':
        if (i % 37 == 3)
            return std::nan("");
        if (i % 41 == 5)
            return i % 2 ? kInfinity : -kInfinity;
        if (i % 43 == 4)
            return -0.0;
        return 0.25 * i - 20;
    case 'm':
        return 1 + 0.5 * std::sin(0.1 * i);
    default:
        return 2 + 0.01 * (i % 50);
    }
}

// Letters that stay: a … y, ordinary values of either sign.
std::vector<double> Constants() {
    std::vector<double> lower(26);
    // Every third letter, starting with c, gets the minus sign: a is 0.5, b is 1.25, c is 0.5 −
    // 1.5 = −1. None of them is 0, so a constant never causes a division by zero by itself.
    for (int k = 0; k < 26; ++k)
        lower[static_cast<size_t>(k)] = 0.5 + 0.75 * k * (k % 3 == 2 ? -1 : 1);
    return lower;
}

// The inputs of one comparison. A null entry in columns means that the letter keeps its value from
// lower. The column pointers lead into storage, so a copy of this object would still point at the
// original's data.
struct Points {
    std::vector<double> lower = Constants();
    std::vector<std::vector<double>> storage = std::vector<std::vector<double>>(26);
    std::vector<const double *> columns = std::vector<const double *>(26, nullptr);

    // Takes lower-case letters only, because the slot is the distance from 'a'; z fills slot 25.
    explicit Points(const std::string &varying) {
        for (char letter : varying) {
            const size_t slot = static_cast<size_t>(letter - 'a');
            for (int i = 0; i < kMostPoints; ++i)
                storage[slot].push_back(ColumnValue(letter, i));
            // Taken only after the column is full, since push_back may move the data while it
            // grows.
            columns[slot] = storage[slot].data();
        }
    }
    // The lower array of a run for point i alone.
    std::vector<double> at(int i) const {
        std::vector<double> values = lower;
        for (size_t slot = 0; slot < 26; ++slot)
            if (columns[slot])
                values[slot] = columns[slot][i];
        return values;
    }
};

// What a caller can see of a run, in a form that both ways of evaluating can fill and that can be
// compared field by field.
struct Observed {
    int32_t end; // the first failing point, or the count
    uint8_t code;
    // Points without a result keep the Untouched pattern.
    std::vector<double> results;
    int boxes;
};

// Counts the message boxes while it exists and answers them with Ok. The responder points to this
// object, so the destructor has to put the previous one back.
class CountedBoxes {
public:
    CountedBoxes() {
        m_previous = platform::SetMessageResponder([this](const platform::MessageRequest &) {
            ++m_count;
            return platform::Answer::Ok;
        });
    }
    ~CountedBoxes() { platform::SetMessageResponder(m_previous); }
    // Reading resets the count, so one object can serve several runs and each run sees only its
    // own boxes.
    int take() { return std::exchange(m_count, 0); }

private:
    int m_count = 0;
    platform::MessageResponder m_previous;
};

// Provides the reference result by calling the single evaluation once for each point, with the
// varying letters copied into the lower array.
Observed PointByPoint(const Buffer &f, const Points &p, int16_t letterCount, int count,
                      CountedBoxes &boxes) {
    // Starts as a complete success, end = count and code 0, which is also the expected outcome for
    // 0 points.
    Observed o{count, 0, std::vector<double>(static_cast<size_t>(count), Untouched()), 0};
    for (int i = 0; i < count; ++i) {
        const std::vector<double> values = p.at(i);
        uint8_t code = 99;
        const long double v = _ALGFUNC(f.bytes.data(), values.data(), nullptr, letterCount, &code);
        if (code != 0) {
            o.end = i;
            o.code = code;
            // Later points are not evaluated, so they show no boxes and their results stay
            // Untouched; the evaluation at once must match both.
            break;
        }
        o.results[static_cast<size_t>(i)] = static_cast<double>(v);
    }
    o.boxes = boxes.take();
    return o;
}

Observed AtOnce(const Buffer &f, const double *lower, const double *const *columns,
                int16_t letterCount, int count, CountedBoxes &boxes) {
    // End 0 and code 99 are overwritten by the call. For 0 points the end would look right anyway,
    // and it is the code, expected to become 0, that shows the call did its work.
    Observed o{0, 99, std::vector<double>(static_cast<size_t>(count), Untouched()), 0};
    o.end = _ALGFUNC_POINTS(f.bytes.data(), lower, letterCount, columns, count, o.results.data(),
                            &o.code);
    o.boxes = boxes.take();
    return o;
}

// Compares every result slot, including those after a failure, so a value written beyond the
// failing point is noticed as well.
void ExpectSame(const Observed &expected, const Observed &actual, const std::string &what) {
    EXPECT_EQ(actual.end, expected.end) << what;
    EXPECT_EQ(actual.code, expected.code) << what;
    EXPECT_EQ(actual.boxes, expected.boxes) << what;
    // Ends the function on a mismatch, because the loop uses one index for both vectors.
    ASSERT_EQ(actual.results.size(), expected.results.size()) << what;
    for (size_t i = 0; i < expected.results.size(); ++i)
        ASSERT_TRUE(SameBits(actual.results[i], expected.results[i]))
            << what << " point " << i << ": " << actual.results[i] << " instead of "
            << expected.results[i];
}

struct PointsCase {
    std::string formula; // a typed text, or compiled bytes when `compiled`
    std::string varying; // the letters given as columns
    int16_t letterCount = 26;
    bool compiled = false;
};

void PrintTo(const PointsCase &c, std::ostream *os) {
    *os << '"';
    // Printable characters appear as they are and other bytes as a backslash with the decimal
    // code, so byte 214 prints as \214.
    for (unsigned char b : c.formula)
        *os << (b >= 32 && b < 127 ? std::string(1, static_cast<char>(b))
                                   : "\\" + std::to_string(b));
    *os << "\" columns " << c.varying << " letters " << c.letterCount;
}

PointsCase Typed(const std::string &text, const std::string &varying = "z",
                 int16_t letterCount = 26) {
    return {text, varying, letterCount, false};
}

// The bytes bypass the check and the conversion, which allows incomplete formulas and letters
// beyond the count.
PointsCase Raw(const std::string &bytes, const std::string &varying, int16_t letterCount = 26) {
    return {bytes, varying, letterCount, true};
}

class PointsAgree : public testing::TestWithParam<PointsCase> {};

// The comparison is repeated for each count on the same columns, with shorter runs using their
// beginning. A formula that fails at point 192 therefore succeeds for counts up to 129 and stops
// for 300 and 700.
TEST_P(PointsAgree, WithEveryPointAlone) {
    const PointsCase &c = GetParam();
    const std::optional<std::string> compiled =
        c.compiled ? c.formula : Compile(c.formula, c.letterCount);
    ASSERT_TRUE(compiled);
    const Buffer f(*compiled);
    const Points p(c.varying);
    CountedBoxes boxes;
    for (int count : kCounts) {
        const Observed expected = PointByPoint(f, p, c.letterCount, count, boxes);
        ExpectSame(expected,
                   AtOnce(f, p.lower.data(), p.columns.data(), c.letterCount, count, boxes),
                   std::to_string(count) + " points");
    }
}

// Division by zero is met at different places: z/0 at point 0, b/z at point 192 in the second
// block, and 1/(z-e) at point 416, where z reaches e = 3.5, which only the longest run gets to.
INSTANTIATE_TEST_SUITE_P(Operators, PointsAgree,
                         testing::Values(Typed("a+b*z-c/d"), Typed("(z+1)*(a-2)-z", "za"),
                                         Typed("z/a", "za"), Typed("b/z"), Typed("1/(z-e)"),
                                         Typed("z*0"), Typed("-z"), Typed("-2*z"),
                                         Typed("a*z+a", "za"), Typed("z+1-2*3/4"), Typed("z/0"),
                                         Typed("z-a/(b-b)")));

// Covers constant and varying exponents. In 2^(z) the exponent is whole only at every 64th point,
// so whole and fractional powers alternate within a block. z^0.5 stops at point 0, where z is −3,
// while the base of (z+4)^1.5 starts at 1 and never stops.
INSTANTIATE_TEST_SUITE_P(Powers, PointsAgree,
                         testing::Values(Typed("z^2"), Typed("z^(b)"), Typed("z^0.5"),
                                         Typed("2^(z)"), Typed("z^(-3)"), Typed("a^(z)", "za"),
                                         Typed("z^(m)", "zm"), Typed("(z+4)^1.5"), Typed("z^2000"),
                                         Typed("a^(-2)", "za"), Typed("z^(-1)*z^24")));

// The factors move z across the functions' limits. exp(z*100) starts at −300, on the cut-off, and
// th(z*60) crosses −150 at point 32. ath(z/4) reaches 1 at point 448, which gives 1e38 without a
// box, and the next point fails with one.
INSTANTIATE_TEST_SUITE_P(
    Functions, PointsAgree,
    testing::Values(Typed("abs(z)"), Typed("trunc(z*1e9)"), Typed("trunc(z)*a", "za"),
                    Typed("exp(z*100)"), Typed("ln(z)"), Typed("ln(z+4)"),
                    Typed("sin(z)+cos(a)", "za"), Typed("tg(z)"), Typed("tg(a)", "za"),
                    Typed("atg(z)"), Typed("sh(z*150)"), Typed("ch(z)"), Typed("th(z*60)"),
                    Typed("ath(z/4)"), Typed("lstep(z,a)", "za"), Typed("rstep(z,1)"),
                    Typed("rect(z,a,m)", "zam"), Typed("rect(z,c,1)"), Typed("lstep(z,b)"),
                    Typed("gau(E,m,p)*c+gau(E,n,s)*d"), Typed("gau(z,m,s)", "zms"),
                    Typed("gau(z,m,0)"), Typed("gau(z*1,a,2)", "za"), Typed("lor(z,m,s)", "zm"),
                    Typed("lor(z-1,a,b)", "za"), Typed("vgt(z,w,m,p,s)", "zm")));

// Neither way of evaluating passes an upper array here, so capitals are 0 even with 52 letters. A
// column is ignored when its letter lies beyond the count, as z does with counts 3 and 0. Without
// any column, all points share one value.
INSTANTIATE_TEST_SUITE_P(
    Letters, PointsAgree,
    testing::Values(Typed("A*z+B+b", "z", 52), Raw(Bytes({'A', 'z', '+'}), "z", 26),
                    Raw(Bytes({'z', 'c', '+'}), "z", 3), Raw(Bytes({'z'}), "z", 0),
                    Raw(Bytes({'z', 'y', '*'}), "zy", -1), Raw(Bytes({'z', 'a', '/'}), "a", 259),
                    Raw(Bytes({'z', 'b', '-'}), "", 26)));

// These formulas, apart from the last, fail at the first point. With 203, z = −3 makes the
// operation fail before the bad literal is read.
INSTANTIATE_TEST_SUITE_P(
    Stops, PointsAgree,
    testing::Values(Raw(Bytes({214}), "z"), Raw(Bytes({'z', '+'}), "z"),
                    Raw(Bytes({'z', 214, '1', '.', '2', '.', '3'}), "z"),
                    Raw(Bytes({'z', 203, 214, '1', '.', '2', '.', '3'}), "z"),
                    // mu(1, 29, z): a lookup, with or without the tables beside the module.
                    Raw(Bytes({214, '1', 214, '2', '9', 'z', 195}), "z")));

// The division decides the stop: at point 300 the logarithm is still ln(1) = 0, and it would fail
// only from point 301 on. The values before the stop, including points 256 to 299 of the same
// block, must still be delivered.
TEST(Points, AFailureInALaterBlockGivesItsPointAndTheValuesBefore) {
    const Buffer f(*Compile("1/(z-c)+ln(c+1-z)"));
    std::vector<double> z(600);
    for (size_t i = 0; i < z.size(); ++i)
        z[i] = static_cast<double>(i);
    std::vector<double> lower(26, 0);
    lower['c' - 'a'] = 300; // z − c is 0 at point 300, in the middle of the third block
    std::vector<const double *> columns(26, nullptr);
    columns['z' - 'a'] = z.data();
    std::vector<double> results(z.size(), Untouched());
    uint8_t code = 99;
    EXPECT_EQ(_ALGFUNC_POINTS(f.bytes.data(), lower.data(), 26, columns.data(),
                              static_cast<int32_t>(z.size()), results.data(), &code),
              300);
    EXPECT_EQ(code, 4);
    for (size_t i = 0; i < 300; ++i) {
        // Written with the same double operations as the formula, because the results are compared
        // bit for bit.
        const double expected = 1 / (z[i] - 300) + std::log(301 - z[i]);
        ASSERT_TRUE(SameBits(results[i], expected)) << i;
    }
    // Covers the rest of the failing block too, so partly computed values must not reach the
    // caller's array.
    for (size_t i = 300; i < z.size(); ++i)
        ASSERT_TRUE(SameBits(results[i], Untouched())) << "point " << i << " was written";
}

// Without a lower array, a is 0 and only the column of z counts: 0.5 + 0 + 1 = 1.5.
TEST(Points, WithoutArraysEveryLetterIsZeroOrItsColumn) {
    const Buffer f(*Compile("z+a+1"));
    const std::vector<double> z = {0.5, -0.5, 2};
    const double *columns[26] = {};
    columns['z' - 'a'] = z.data();
    CountedBoxes boxes;
    double results[3];
    uint8_t code = 99;
    EXPECT_EQ(_ALGFUNC_POINTS(f.bytes.data(), nullptr, 26, columns, 3, results, &code), 3);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(results[0], 1.5);
    EXPECT_EQ(results[1], 0.5);
    EXPECT_EQ(results[2], 3);
    // The array has a single element, which the count of 1 permits: only a may be read from it,
    // and z is 0 without a look at slot 25. The sum is 0 + 1 + 1 = 2.
    const double one[] = {1};
    EXPECT_EQ(_ALGFUNC_POINTS(f.bytes.data(), one, 1, nullptr, 3, results, &code), 3);
    EXPECT_EQ(results[0], 2) << "a = 1, z = 0 at every point";
    EXPECT_EQ(results[2], 2);
    EXPECT_EQ(boxes.take(), 0);
}

// The infinity sits at point 3 among good values. However the failing point is found within its
// block, the user must see one box, and the points before it keep their values.
TEST(Points, ABoxIsShownOnceForTheFailingPointOnly) {
    const Buffer f(*Compile("tg(z)"));
    const std::vector<double> z = {0, 1, 2, kInfinity, 3};
    const double *columns[26] = {};
    columns['z' - 'a'] = z.data();
    CountedBoxes boxes;
    double results[5];
    uint8_t code = 99;
    EXPECT_EQ(_ALGFUNC_POINTS(f.bytes.data(), nullptr, 26, columns, 5, results, &code), 3);
    EXPECT_EQ(code, 4);
    EXPECT_EQ(boxes.take(), 1);
    // tg is the quotient of sine and cosine in double arithmetic, so the comparison can be exact.
    EXPECT_EQ(results[2], std::sin(2.0) / std::cos(2.0));
}

} // namespace
