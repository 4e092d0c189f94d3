/*
 * Checks number-to-text functions against tables of expected texts: a scientific form of a chosen
 * width, its compacted form and a fixed-point form. Each table row feeds a parameterised test, and
 * plain tests check what holds over many values, such as the length or reading back. The
 * fixed-point form has two ways to its result, a quick one that may decline and a rule that works
 * on decimal digits. The last suite runs both on the same values: a quick answer must equal the
 * rule's, and a refusal must leave the text untouched.
 */
#include "axisdraw/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace axisdraw;

constexpr double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::nan("");

// From width 10 on, the text has width - 9 decimals, because the sign place, leading digit, point
// and six characters of exponent take nine: width 11 leaves two, as in " 1.25E+0003".
struct ScientificCase {
    double value;
    int width;
    const char *text;
};

class Scientific : public testing::TestWithParam<ScientificCase> {};

TEST_P(Scientific, PrintsTheFixedForm) {
    const ScientificCase &c = GetParam();
    EXPECT_EQ(FormatScientific(c.value, c.width), c.text) << c.value << " width " << c.width;
}

// A number without a minus sign keeps a blank in its place. Width 12 leaves three decimals, so
// 123456 becomes 1.235. NaN and the infinities are right-aligned but not cut: -Inf at width 2
// still has four characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, Scientific,
    testing::Values(
        ScientificCase{1250, 11, " 1.25E+0003"}, ScientificCase{0, 11, " 0.00E+0000"},
        ScientificCase{-0.0, 11, " 0.00E+0000"}, ScientificCase{-2.5e-3, 10, "-2.5E-0003"},
        ScientificCase{1.5, 23, " 1.50000000000000E+0000"},
        // rounding that carries into a new leading digit moves the exponent
        ScientificCase{9.995, 11, " 1.00E+0001"}, ScientificCase{9.994, 11, " 9.99E+0000"},
        ScientificCase{-9.9999, 11, "-1.00E+0001"}, ScientificCase{0.099996, 11, " 1.00E-0001"},
        ScientificCase{123456, 12, " 1.235E+0005"},
        ScientificCase{1.0 / 3, 20, " 3.33333333333E-0001"},
        ScientificCase{2.5, 30, " 2.500000000000000000000E+0000"},
        ScientificCase{1e-300, 12, " 1.000E-0300"},
        ScientificCase{1.7976931348623157e308, 11, " 1.80E+0308"},
        // below width 10 the text keeps two digits and is longer than asked
        ScientificCase{1, 5, " 1.0E+0000"}, ScientificCase{-1, -3, "-1.0E+0000"},
        ScientificCase{NaN, 11, "        NaN"}, ScientificCase{Inf, 6, "   Inf"},
        ScientificCase{-Inf, 2, "-Inf"}));

// The value 9.9999999999 rounds up to 10 at widths 10 to 18 and is printed in full from 19 on, so
// both sides of the carry are measured.
TEST(Scientific, TextIsAsWideAsAskedFromWidthTen) {
    for (int width = 10; width < 40; ++width)
        for (double value : {0.0, 1.0, -123.456e-7, 9.9999999999, 6.02e23})
            EXPECT_EQ(FormatScientific(value, width).size(), static_cast<size_t>(width))
                << value << " width " << width;
}

struct CompactCase {
    const char *input;
    const char *output;
};

class Compaction : public testing::TestWithParam<CompactCase> {};

TEST_P(Compaction, FollowsTheSteps) {
    EXPECT_EQ(Del0InPower(GetParam().input), GetParam().output) << "'" << GetParam().input << "'";
}

// Only zeros of the exponent go; those of the mantissa stay. An exponent of four zeros disappears
// together with its mark and sign, while the lone zero of "1.5e+0" leaves "1.5e+" behind.
INSTANTIATE_TEST_SUITE_P(
    Cases, Compaction,
    testing::Values(CompactCase{"1.5e+0000", "1.5"}, CompactCase{"1.25e+0003", "1.25e+3"},
                    CompactCase{"1.5e-0010", "1.5e-10"},
                    CompactCase{" 1.50000000000000E+0000", "1.50000000000000"},
                    CompactCase{"-2.5E-0003", "-2.5e-3"}, CompactCase{" 1.25E+0003", "1.25e+3"},
                    CompactCase{" 1.0E+0100", "1.0e+100"}, CompactCase{" 4.94E-0324", "4.94e-324"},
                    // only the first "E" becomes "e"; the first "e" marks the exponent
                    CompactCase{"E+0003", "e+3"}, CompactCase{"1.5e+0003", "1.5e+3"},
                    // texts without an exponent only lose their blanks
                    CompactCase{"  12.5 ", "12.5"}, CompactCase{"", ""}, CompactCase{"   ", ""},
                    CompactCase{" NaN", "NaN"}, CompactCase{"-Inf", "-Inf"},
                    // the end of the text reached while skipping signs
                    CompactCase{"1.5e", "1.5e"}, CompactCase{"1.5e+-", "1.5e+-"},
                    CompactCase{"1.5e+0", "1.5e+"}));

// Width 12 gives " 1.000E+0000" for 1, and compaction leaves "1.000". The width therefore sets the
// decimals here, not the length of the result.
TEST(Compaction, CompactFormIsScientificThenCompacted) {
    EXPECT_EQ(FormatCompact(1250, 11), "1.25e+3");
    EXPECT_EQ(FormatCompact(0, 11), "0.00");
    EXPECT_EQ(FormatCompact(1, 12), "1.000");
    EXPECT_EQ(FormatCompact(-2.5e-3, 10), "-2.5e-3");
    EXPECT_EQ(FormatCompact(1.5e-10, 10), "1.5e-10");
}

// Width 23 keeps 15 significant digits, more than the listed values need, so the rounding loses
// nothing.
TEST(Compaction, CompactTextReadsBackAsTheRoundedValue) {
    for (double value : {1250.0, -0.00731, 6.02214076e23, 1e-300, 42.0, -1.0})
        EXPECT_DOUBLE_EQ(std::stod(FormatCompact(value, 23)), value) << value;
}

struct FixedCase {
    double value;
    int decimals;
    const char *text;
};

class Fixed : public testing::TestWithParam<FixedCase> {};

TEST_P(Fixed, PrintsExactlyTheDecimals) {
    const FixedCase &c = GetParam();
    EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value << " with " << c.decimals;
}

// The double nearest to 1.005 lies a little below it, yet -1.005 must give -1.01, because the
// rounding looks at the decimal digits. A negative count of decimals acts as 0, and 1e21 is
// written out in full although it is beyond a 64-bit integer.
INSTANTIATE_TEST_SUITE_P(
    Cases, Fixed,
    testing::Values(FixedCase{3.14159, 3, "3.142"}, FixedCase{12, 0, "12"},
                    FixedCase{0, 3, "0.000"}, FixedCase{0.25, 3, "0.250"},
                    // halves round away from zero, judged on the digits the value is written with
                    FixedCase{2.5, 0, "3"}, FixedCase{0.125, 2, "0.13"},
                    FixedCase{-1.005, 2, "-1.01"}, FixedCase{999.96, 1, "1000.0"},
                    FixedCase{0.0005, 3, "0.001"}, FixedCase{0.0004, 3, "0.000"},
                    FixedCase{0.6, 0, "1"}, FixedCase{-7.25, 1, "-7.3"},
                    // a value that rounds to zero carries no minus sign
                    FixedCase{-0.001, 2, "0.00"}, FixedCase{-1e-20, 1, "0.0"},
                    FixedCase{1e21, 0, "1000000000000000000000"}, FixedCase{123.456, -2, "123"},
                    FixedCase{NaN, 2, "NaN"}, FixedCase{-Inf, 2, "-Inf"}));

// Each call adds to the text without a separator: "8979.12346", then "-1" for -0.5 rounded away
// from zero, then "NaN".
TEST(Fixed, AppendsToTheText) {
    std::string text = "E\t";
    AppendFixed(text, 8979.123456, 5);
    AppendFixed(text, -0.5, 0);
    AppendFixed(text, NaN, 5);
    EXPECT_EQ(text, "E\t8979.12346-1NaN");
}

// The quick fixed-point path against the digit rule: ordinary values, values of every binary
// pattern, and the decimal halves where the binary value and its shortest digits can round
// apart (with their neighbours a few units in the last place away).
class FixedQuickPath : public testing::TestWithParam<int> {
protected:
    // The seed is fixed for each count of decimals, so a failure can be repeated. GetParam() works
    // here because GoogleTest sets the parameter before it constructs the fixture.
    std::mt19937_64 random{20261220u + static_cast<unsigned>(GetParam())};

    double ordinary() {
        std::uniform_real_distribution<double> mantissa(1, 10);
        std::uniform_int_distribution<int> exponent(-12, 12);
        double value = mantissa(random) * std::pow(10.0, exponent(random));
        return random() % 2 ? -value : value;
    }
    // Random bits also give subnormals and huge values. About one pattern in 2048 is an infinity
    // or a NaN and is drawn again, so the loop ends quickly.
    double anyPattern() {
        for (;;) {
            uint64_t bits = random();
            double value;
            std::memcpy(&value, &bits, sizeof value);
            if (std::isfinite(value))
                return value;
        }
    }
    // A decimal text whose last digit is a 5 just after the kept decimals.
    double half(int decimals) {
        // With 2 decimals this may give "-37.415". With 15 decimals the text can reach 26 digits,
        // more than a double holds, so the value returned may no longer end in the 5.
        std::uniform_int_distribution<int> digit(0, 9);
        std::string text = random() % 2 ? "-" : "";
        bool nines = random() % 8 == 0; // a carry through every digit
        int wholeDigits = static_cast<int>(random() % 10);
        for (int i = 0; i <= wholeDigits; ++i)
            text += nines ? '9' : static_cast<char>('0' + digit(random));
        text += '.';
        for (int i = 0; i < decimals; ++i)
            text += nines ? '9' : static_cast<char>('0' + digit(random));
        text += '5';
        return std::strtod(text.c_str(), nullptr);
    }
};

TEST_P(FixedQuickPath, AgreesWithTheDigitRule) {
    const int decimals = GetParam();
    std::vector<double> values;
    for (int i = 0; i < 20000; ++i)
        values.push_back(ordinary());
    for (int i = 0; i < 5000; ++i)
        values.push_back(anyPattern());
    for (int i = 0; i < 5000; ++i) {
        double h = half(decimals);
        double below = h, above = h;
        values.push_back(h);
        // Two steps each way, so each half adds five values and is tried from both sides.
        for (int step = 0; step < 2; ++step) {
            below = std::nextafter(below, -Inf);
            above = std::nextafter(above, Inf);
            values.push_back(below);
            values.push_back(above);
        }
    }
    // Both zeros, two subnormals and values around the 2^50 limit: 1e15 lies between 2^49, about
    // 5.6e14, and 2^50, about 1.13e15.
    values.insert(values.end(), {0.0, -0.0, 1e-320, -4.9e-324, 0x1p50, 0x1p49, 1e15, -1e15});

    int mismatches = 0;
    std::ostringstream firstMismatches;
    for (double value : values) {
        const std::string rule = FormatFixedByDigits(value, decimals);
        // The leading x shows that the quick path appends and, when it declines, leaves the text
        // as it was. FormatFixed must match the rule in either case.
        std::string quick = "x";
        bool answered = AppendFixedQuick(quick, value, decimals);
        bool same = answered ? quick == "x" + rule : quick == "x";
        if (!same || FormatFixed(value, decimals) != rule) {
            // Only ten failures are described, as one fault could print thousands of lines. The
            // hexadecimal form tells neighbouring doubles apart, which look alike in the default
            // six digits.
            if (++mismatches <= 10)
                firstMismatches << "\n"
                                << value << " (" << std::hexfloat << value << std::defaultfloat
                                << "): " << rule << ", quick path " << quick;
        }
    }
    EXPECT_EQ(mismatches, 0) << firstMismatches.str();
}

// Complements the agreement test, which a quick path that always declined would pass.
TEST_P(FixedQuickPath, AnswersForOrdinaryValues) {
    const int decimals = GetParam();
    int answered = 0;
    constexpr int Count = 10000;
    for (int i = 0; i < Count; ++i) {
        std::string text;
        // Values up to 10^10 units of the last decimal, well below the 2^50 limit.
        std::uniform_real_distribution<double> mantissa(-10, 10);
        // With 5 decimals the exponent runs from -8 to 4, so the value stays below 1e5 and its
        // count of units below 1e10.
        std::uniform_int_distribution<int> exponent(-decimals - 3, 9 - decimals);
        double value = mantissa(random) * std::pow(10.0, exponent(random));
        answered += AppendFixedQuick(text, value, decimals) ? 1 : 0;
    }
    EXPECT_GT(answered, Count * 99 / 100);
}

INSTANTIATE_TEST_SUITE_P(Decimals, FixedQuickPath, testing::Values(0, 1, 3, 4, 5, 7, 8, 12, 15));

TEST(FixedQuickPath, LeavesLargeCountsAndValuesToTheRule) {
    std::string text;
    // 1.5 with 16 decimals would be 1.5e16 units and 1e11 with 5 decimals 1e16, both above 2^50.
    EXPECT_FALSE(AppendFixedQuick(text, 1.5, 16));
    EXPECT_FALSE(AppendFixedQuick(text, 1e11, 5));
    EXPECT_FALSE(AppendFixedQuick(text, Inf, 2));
    EXPECT_FALSE(AppendFixedQuick(text, NaN, 2));
    // an exact decimal half: the binary value 1.005 lies below it, the digits "1.005" on it
    EXPECT_FALSE(AppendFixedQuick(text, 1.005, 2));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(AppendFixedQuick(text, -123.456, -2));
    EXPECT_EQ(text, "-123");
}

} // namespace
