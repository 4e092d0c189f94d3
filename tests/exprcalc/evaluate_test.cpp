// Evaluating compiled formulas through the module's export.
#include "formula_helpers.h"

#include "platform/messages.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace formula_test;

namespace {

// Expected values come from an independent evaluation (Python's math module) or are exact.
struct ValueCase {
    // Passed through Orven before compiling, so a capital E in the text reads the value listed
    // under 'z'.
    std::string text;
    Letters letters;
    // Compared exactly when it is 0 or infinite, otherwise within a relative error of 1e-14.
    double expected;
};

// GoogleTest finds this overload through the type's namespace and uses it to name the case in its
// output; without it the struct would be printed as raw bytes.
void PrintTo(const ValueCase &c, std::ostream *os) {
    *os << '"' << c.text << '"';
}

class FormulaValue : public testing::TestWithParam<ValueCase> {};

// Runs the whole chain of check, conversion and evaluation with 26 letters and no upper array. A
// letter missing from the case's map reads as 0, because Evaluate starts from zeroed arrays.
TEST_P(FormulaValue, MatchesItsDefinition) {
    const ValueCase &c = GetParam();
    const auto compiled = Compile(Orven(c.text));
    ASSERT_TRUE(compiled) << c.text;
    const Outcome out = Evaluate(*compiled, c.letters);
    ASSERT_EQ(out.code, 0);
    // A relative tolerance is useless here: it would be 0 for an expected 0, and infinity minus
    // infinity is NaN. It also vanishes for 5e-324, where 5e-324 · 1e-14 rounds to 0, so that case
    // demands the exact value too.
    if (c.expected == 0 || std::isinf(c.expected))
        EXPECT_EQ(out.value, c.expected);
    else
        EXPECT_NEAR(out.value, c.expected, std::fabs(c.expected) * 1e-14);
}

// Equal operators group from the left: 10-3-2 is 5, and 2^3^2 is (2^3)^2 = 64, not 2^9 = 512. The
// power binds before the leading minus, so -a^2 with a = 3 is -9. A function without parentheses
// takes only the next operand: expa*b with a = 0 and b = 5 is exp(0)·5 = 5, while exp(a·b) would
// be 1. A literal too small for a double, 1e-400, becomes 0 and is no error.
INSTANTIATE_TEST_SUITE_P(
    Operators, FormulaValue,
    testing::Values(ValueCase{"a-b-c", {{'a', 10}, {'b', 3}, {'c', 2}}, 5},
                    ValueCase{"a/b/c", {{'a', 24}, {'b', 4}, {'c', 2}}, 3},
                    ValueCase{"2^3^2", {}, 64}, ValueCase{"-a^2", {{'a', 3}}, -9},
                    ValueCase{"-a*b", {{'a', 2}, {'b', 3}}, -6},
                    ValueCase{"expa*b", {{'a', 0}, {'b', 5}}, 5},
                    ValueCase{".5*a", {{'a', 7}}, 3.5}, ValueCase{"a*(-2)", {{'a', 7}}, -14},
                    ValueCase{"1e-5*a", {{'a', 2}}, 2e-5}, ValueCase{"1e+5", {}, 1e5},
                    ValueCase{"2.5e-3", {}, 0.0025}, ValueCase{"1e-400", {}, 0},
                    ValueCase{"gau(E,m-1,s)", {{'z', 1}, {'m', 2}, {'s', 1}}, 0.3989422804014327}));

// A fractional exponent is subject to a cut-off on b·ln a: 432.5·ln 2 is about 299.8 and gives a
// value, 500.5·ln 2 is about 346.9 and gives 0. Whole exponents are not cut off: 2^(-1074) has a
// logarithm near -744 and still gives the smallest positive double. Overflow to infinity, as in
// 3^1e300, counts as a result and not as a stop.
INSTANTIATE_TEST_SUITE_P(
    Powers, FormulaValue,
    testing::Values(ValueCase{"0^0", {}, 1}, ValueCase{"a^0", {{'a', 0}}, 1},
                    ValueCase{"2^0.5", {}, 1.4142135623730951}, ValueCase{"2^500.5", {}, 0},
                    // e^(432.5·ln 2), just inside the cut-off.
                    ValueCase{"2^432.5", {}, 1.5684588341625787e+130},
                    ValueCase{"a^3", {{'a', -2}}, -8}, ValueCase{"a^(-2)", {{'a', 2}}, 0.25},
                    ValueCase{"a^(b)", {{'a', 3}, {'b', 2}}, 9}, ValueCase{"2^(-1074)", {}, 5e-324},
                    // Huge integral exponents finish and keep the parity of the exponent.
                    ValueCase{"a^1e300", {{'a', -1}}, 1}, ValueCase{"a^1e300", {{'a', 0.5}}, 0},
                    ValueCase{"a^1e300", {{'a', 3}}, std::numeric_limits<double>::infinity()}));

INSTANTIATE_TEST_SUITE_P(
    Functions, FormulaValue,
    testing::Values(
        ValueCase{"exp(300)", {}, 0}, ValueCase{"exp(-300)", {}, 0},
        ValueCase{"exp(299)", {}, 7.145787367980123e+129},
        ValueCase{"exp(-299)", {}, 1.3994259113851392e-130}, ValueCase{"sh(300)", {}, 0},
        ValueCase{"sh(-300)", {}, 0}, ValueCase{"ch(300)", {}, 0},
        ValueCase{"sh(299)", {}, 3.5728936839900616e+129}, ValueCase{"ch(-300)", {}, 0},
        ValueCase{"ch(2)", {}, 3.7621956910836314}, ValueCase{"th(149)", {}, 1},
        ValueCase{"th(-149)", {}, -1}, ValueCase{"th(150)", {}, 0}, ValueCase{"th(-150)", {}, 0},
        ValueCase{"th(-3)", {}, -0.9950547536867305}, ValueCase{"ln(1)", {}, 0},
        ValueCase{"abs(-3)", {}, 3}, ValueCase{"trunc(2.7)", {}, 2},
        ValueCase{"trunc(-2.7)", {}, -2}, ValueCase{"trunc(2147483647.9)", {}, 2147483647},
        ValueCase{"sin(0)", {}, 0}, ValueCase{"cos(0)", {}, 1},
        ValueCase{"tg(1)", {}, 1.5574077246549023}, ValueCase{"atg(1)", {}, 0.7853981633974483},
        ValueCase{"ath(0.5)", {}, 0.5493061443340548}, ValueCase{"ath(1)", {}, 1e38},
        ValueCase{"ath(-1)", {}, 1e38}, ValueCase{"gau(E,0,4)", {{'z', 0}}, 0.09973557010035818},
        ValueCase{"gau(17.3,0,1)", {}, 4.0823696010715114e-66}, ValueCase{"gau(17.4,0,1)", {}, 0},
        ValueCase{"gau(a,b,0)", {{'a', 2}, {'b', 2}}, 1},
        ValueCase{"gau(a,b,0)", {{'a', 2}, {'b', 3}}, 0},
        ValueCase{"lor(0,0,1)", {}, 0.3183098861837907}, ValueCase{"lor(a,a,0)", {{'a', 5}}, 1},
        ValueCase{"lor(1,0,0)", {}, 0}, ValueCase{"vgt(0,1,0,4,1)", {}, 0.09973557010035818},
        ValueCase{"vgt(1,0.3,0,4,1)", {}, 0.14040856892454043}, ValueCase{"lstep(1,1)", {}, 1},
        ValueCase{"lstep(1.5,1)", {}, 0}, ValueCase{"rstep(1,1)", {}, 1},
        ValueCase{"rstep(0.5,1)", {}, 0}, ValueCase{"rect(1,1,2)", {}, 1},
        ValueCase{"rect(2,1,2)", {}, 1}, ValueCase{"rect(0.5,1,2)", {}, 0},
        ValueCase{"rect(2.5,1,2)", {}, 0}));

// A formula that the check accepts but whose evaluation stops with a code other than 0.
struct TypedStop {
    std::string text;
    Letters letters;
    int code;
};

void PrintTo(const TypedStop &c, std::ostream *os) {
    *os << '"' << c.text << '"';
}

class TypedFormulaStop : public testing::TestWithParam<TypedStop> {};

// The formula must compile first, so a case that the check rejects fails here instead of passing
// for the wrong reason. Only the code is compared; the value returned with a stop is left open.
TEST_P(TypedFormulaStop, GivesItsCode) {
    const auto compiled = Compile(Orven(GetParam().text));
    ASSERT_TRUE(compiled);
    EXPECT_EQ(Evaluate(*compiled, GetParam().letters).code, GetParam().code);
}

// Code 3 stands for a literal that cannot be read as a number, such as 1.2.3 or the overflowing
// 1e400; the other stops here give 4. In a/b the letter b is not set and so is 0. The check lets
// a)+(b, a,b and gau(E,m) through, so these are found only during evaluation. 3e9 is beyond the
// 32-bit range that trunc accepts.
INSTANTIATE_TEST_SUITE_P(
    Typed, TypedFormulaStop,
    testing::Values(TypedStop{"2*ln(a)", {{'a', -1}}, 4}, TypedStop{"ln(a)", {{'a', -1}}, 4},
                    TypedStop{"ln(0)", {}, 4}, TypedStop{"a/0", {{'a', 1}}, 4},
                    TypedStop{"a/b", {{'a', 1}}, 4}, TypedStop{"a/(b-b)", {{'a', 1}}, 4},
                    TypedStop{"0^(-2)", {}, 4}, TypedStop{"a^(b)", {{'b', -1}}, 4},
                    TypedStop{"(-8)^(1/3)", {}, 4}, TypedStop{"0^0.5", {}, 4},
                    TypedStop{"trunc(3e9)", {}, 4}, TypedStop{"a)+(b", {}, 4},
                    TypedStop{"a,b", {}, 4}, TypedStop{"gau(E,m)", {}, 4},
                    TypedStop{"1.2.3", {}, 3}, TypedStop{"1e400", {}, 3}));

// Here the bytes go straight to the evaluation, which allows sequences that no typed text has to
// produce.
struct ByteStop {
    std::string compiled;
    Letters letters;
    int code;
};

// Prints decimal codes, since many of the bytes are not printable. The loop variable must be
// unsigned: with a signed char, 214 would appear as -42.
void PrintTo(const ByteStop &c, std::ostream *os) {
    for (unsigned char b : c.compiled)
        *os << static_cast<int>(b) << ' ';
}

class ByteFormulaStop : public testing::TestWithParam<ByteStop> {};

TEST_P(ByteFormulaStop, GivesItsCode) {
    EXPECT_EQ(Evaluate(GetParam().compiled, GetParam().letters).code, GetParam().code);
}

// Builds long operand and operator runs for the stack limit; n must not be negative, because the
// cast would turn it into a huge length.
std::string Repeated(char c, int n) {
    return std::string(static_cast<size_t>(n), c);
}

// Byte 214 introduces a literal, so it needs digits after it. In the case with 203, that operation
// fails on a = -1 before the bad literal is reached, hence 4 and not 3. Adding up 80 values takes
// 79 plus signs, so the longest body has 81 + 80 = 161 bytes and still fits the length byte.
INSTANTIATE_TEST_SUITE_P(
    Bytes, ByteFormulaStop,
    testing::Values(ByteStop{"", {}, 4}, ByteStop{Bytes({1}), {}, 4},
                    ByteStop{Bytes({'a', '+'}), {}, 4}, ByteStop{Bytes({214}), {}, 3},
                    ByteStop{Bytes({214, 214, '1'}), {}, 3},
                    // The first stop decides, whatever follows it.
                    ByteStop{Bytes({'a', 1, 214, '1', '.', '2', '.', '3'}), {}, 4},
                    ByteStop{Bytes({214, '1', '.', '2', '.', '3', 1}), {}, 3},
                    ByteStop{Bytes({'a', 203, 214, '1', '.', '2', '.', '3'}), {{'a', -1}}, 4},
                    // The stack holds 80 values; the 81st push fails.
                    ByteStop{Repeated('a', 80) + Repeated('+', 79), {{'a', 1}}, 0},
                    ByteStop{Repeated('a', 81) + Repeated('+', 80), {{'a', 1}}, 4}));

// Literals in compiled form, where an exponent's sign has its own byte: 239 for plus and 236 for
// minus.
struct LiteralCase {
    std::string compiled;
    double expected;
};

class LiteralBytes : public testing::TestWithParam<LiteralCase> {};

// The letter e is 3 in every case, so the last one must give 2·3 = 6; an e wrongly taken as an
// exponent would show at once.
TEST_P(LiteralBytes, AreReadAsDefined) {
    const Outcome out = Evaluate(GetParam().compiled, {{'e', 3}});
    ASSERT_EQ(out.code, 0);
    EXPECT_EQ(out.value, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Literals, LiteralBytes,
                         testing::Values(LiteralCase{Bytes({214, '2', 'e', 239, '3'}), 2000},
                                         LiteralCase{Bytes({214, '2', 'e', 236, '3'}), 0.002},
                                         LiteralCase{Bytes({214, '2', 'e', '3'}), 2000},
                                         LiteralCase{Bytes({214, '.', '5'}), 0.5},
                                         // An e that does not start an exponent ends the literal
                                         // and is the variable e.
                                         LiteralCase{Bytes({214, '2', 'e', '*'}), 6}));

// One letter read under a given count, with or without an upper array.
struct LetterCase {
    char letter;
    // Only the low byte counts: 259 acts as 3, and -1 acts as 255.
    int16_t count;
    bool upper;
    bool hasValue;
};

void PrintTo(const LetterCase &c, std::ostream *os) {
    *os << c.letter << " count " << c.count << (c.upper ? " with" : " without") << " upper";
}

class LetterValue : public testing::TestWithParam<LetterCase> {};

// Checks the letter as a whole formula and then as part of a sum, so both ways of reading it must
// follow the same rule.
TEST_P(LetterValue, ComesFromItsArrayOrIsZero) {
    const LetterCase &c = GetParam();
    Letters all;
    // Gives a to z the values 1 to 26 and A to Z the values 101 to 126. They are all different and
    // none is 0, so a wrong slot or a missing value cannot pass unnoticed.
    for (int i = 0; i < 26; ++i) {
        all[static_cast<char>('a' + i)] = i + 1;
        all[static_cast<char>('A' + i)] = i + 101;
    }
    const double value = all[c.letter];
    // A single letter is its own compiled form, so no conversion is needed.
    const Outcome out = Evaluate(std::string(1, c.letter), all, c.count, c.upper);
    ASSERT_EQ(out.code, 0);
    EXPECT_EQ(out.value, c.hasValue ? value : 0);
    // The same rule holds inside a formula that reads several letters.
    const Outcome sum = Evaluate(Bytes({'a', c.letter, '+'}), all, c.count, c.upper);
    ASSERT_EQ(sum.code, 0);
    // With an upper array the count covers the capitals first and the lower-case letters after
    // them, so a needs a count above 26. Count 30 reaches a to d: for d the sum is 1 + 4 = 5,
    // while e reads as 0.
    const int lowByte = static_cast<uint8_t>(c.count);
    const double a = (c.upper ? lowByte > 26 : lowByte > 0) ? 1 : 0;
    EXPECT_EQ(sum.value, a + (c.hasValue ? value : 0));
}

// The cases sit on both sides of each limit: the last covered letter has its value and the next
// one is 0. Capitals read as 0 whenever no upper array is passed, whatever the count.
INSTANTIATE_TEST_SUITE_P(
    Counts, LetterValue,
    testing::Values(LetterCase{'c', 3, false, true}, LetterCase{'d', 3, false, false},
                    LetterCase{'z', 26, false, true}, LetterCase{'A', 26, false, false},
                    LetterCase{'c', 259, false, true}, LetterCase{'d', 259, false, false},
                    LetterCase{'a', 0, false, false}, LetterCase{'z', -1, false, true},
                    LetterCase{'A', 26, true, true}, LetterCase{'Z', 26, true, true},
                    LetterCase{'a', 26, true, false}, LetterCase{'C', 3, true, true},
                    LetterCase{'D', 3, true, false}, LetterCase{'d', 30, true, true},
                    LetterCase{'e', 30, true, false}, LetterCase{'z', 52, true, true},
                    LetterCase{'Z', 52, true, true}));

TEST(Evaluate, AbsentArraysGiveZeroForEveryLetter) {
    Buffer f(Bytes({'a', 'B', '+', 214, '1', '+'}));
    // Starts at a value no evaluation gives, so the later check for 0 proves that the code was
    // written.
    uint8_t code = 99;
    EXPECT_EQ(_ALGFUNC(f.bytes.data(), nullptr, nullptr, 52, &code), 1.0L);
    EXPECT_EQ(code, 0);
}

// The count of 52 brings both arrays into use. B is 3, so the division in the formula cannot stop
// the evaluation early.
TEST(Evaluate, TheCallersArraysAreNotWritten) {
    std::array<double, 26> lower{}, upper{};
    lower.fill(2);
    upper.fill(3);
    // make_pair copies both arrays, so the comparison at the end is against their contents before
    // the call.
    const auto before = std::make_pair(lower, upper);
    Buffer f(*Compile("sin(a)*b+gau(c,d,e)-A/B", 52));
    uint8_t code = 99;
    _ALGFUNC(f.bytes.data(), lower.data(), upper.data(), 52, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(std::make_pair(lower, upper), before);
}

// Collects the message boxes an evaluation asks for and answers each with Ok, so nothing waits for
// a user.
class ModeError : public testing::Test {
protected:
    void SetUp() override {
        previous = platform::SetMessageResponder([this](const platform::MessageRequest &r) {
            boxes.push_back(r);
            return platform::Answer::Ok;
        });
    }
    // The responder holds a pointer to this fixture, so it must be replaced before the fixture is
    // destroyed.
    void TearDown() override { platform::SetMessageResponder(previous); }

    std::vector<platform::MessageRequest> boxes;
    platform::MessageResponder previous;
};

// ath outside -1 to 1 and tg of infinity have no value. Each must fail with code 4 and ask for
// exactly one box.
TEST_F(ModeError, AnInvalidOperationShowsTheBoxAndFails) {
    struct Case {
        const char *text;
        double a;
    };
    for (const Case &c : {Case{"ath(a)", 2}, Case{"ath(a)", -1.5},
                          Case{"tg(a)", std::numeric_limits<double>::infinity()}}) {
        // The list is shared by the loop's rounds; without clearing it the count of 1 would fail
        // from the second round on.
        boxes.clear();
        EXPECT_EQ(Evaluate(*Compile(c.text), {{'a', c.a}}).code, 4) << c.text << ' ' << c.a;
        // Must be an assertion that ends the test, because boxes[0] is read next.
        ASSERT_EQ(boxes.size(), 1u) << c.text << ' ' << c.a;
        EXPECT_EQ(boxes[0].text, "8087 Mode Error");
        EXPECT_EQ(boxes[0].caption, "Error");
        EXPECT_EQ(boxes[0].icon, platform::Icon::Exclamation);
        EXPECT_EQ(boxes[0].owner, nullptr);
    }
}

// ath(1) divides by zero, which is answered with 1e38 instead of a stop. The inexact flag is left
// out of the check because ordinary rounding raises it.
TEST_F(ModeError, ZeroDivideGives1E38WithoutABoxAndLeavesNoFlag) {
    EXPECT_EQ(Evaluate(*Compile("ath(a)"), {{'a', 1}}).value, 1e38);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT & ~FE_INEXACT), 0);
    EXPECT_TRUE(boxes.empty());
}

// An empty responder stands for a program without a user interface. The message then appears as
// caption, colon and text, and the evaluation still ends with code 4.
TEST(ModeErrorHeadless, GoesToStandardErrorAndIsAnsweredWithTheDefault) {
    const auto previous = platform::SetMessageResponder({});
    testing::internal::CaptureStderr();
    const Outcome out = Evaluate(*Compile("ath(2)"));
    const std::string err = testing::internal::GetCapturedStderr();
    // Restored before the expectations, so later tests get their responder back even when one of
    // these fails.
    platform::SetMessageResponder(previous);
    EXPECT_EQ(out.code, 4);
    EXPECT_NE(err.find("Error: 8087 Mode Error"), std::string::npos) << err;
}

} // namespace
