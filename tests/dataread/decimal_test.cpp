// Decimal numbers of data files: the forms taken and refused, and the values, which must be the
// correctly rounded ones whichever way a text is read.
#include "dataread/decimal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

using dataread::ParseDecimal;

struct FormCase {
    const char *text;
    bool number;
};

class DecimalForms : public testing::TestWithParam<FormCase> {};

TEST_P(DecimalForms, AreTakenOrRefused) {
    const FormCase &c = GetParam();
    float f = 42;
    double d = 42;
    EXPECT_EQ(ParseDecimal(c.text, f), c.number) << c.text;
    EXPECT_EQ(ParseDecimal(c.text, d), c.number) << c.text;
    if (c.number)
        EXPECT_EQ(d, std::strtod(c.text, nullptr)) << c.text;
    else
        EXPECT_EQ(d, 42) << "a refused text leaves the value as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Table, DecimalForms,
    testing::Values(FormCase{"8979.5", true}, FormCase{"+7", true}, FormCase{"-0", true},
                    FormCase{".5", true}, FormCase{"5.", true}, FormCase{"1E-3", true},
                    FormCase{"1e+5", true}, FormCase{"000000000000000000000000001.5", true},
                    FormCase{"1.00000000000000000000000001", true}, FormCase{"", false},
                    FormCase{".", false}, FormCase{"+", false}, FormCase{"e5", false},
                    FormCase{"1e", false}, FormCase{"1e+", false}, FormCase{"+-1", false},
                    FormCase{"1.2.3", false}, FormCase{" 1", false}, FormCase{"1 ", false},
                    FormCase{"inf", false}, FormCase{"nan", false}, FormCase{"0x10", false},
                    FormCase{"1e400", false}, FormCase{"1e-400", false}));

TEST(DecimalForms, RangesOfTheTypes) {
    float f = 0;
    EXPECT_FALSE(ParseDecimal("3.5e38", f)) << "beyond the largest float";
    EXPECT_TRUE(ParseDecimal("1e-40", f)) << "a subnormal float";
    EXPECT_FALSE(ParseDecimal("1e-46", f)) << "below the smallest float";
    double d = 0;
    EXPECT_TRUE(ParseDecimal("3.5e38", d));
    EXPECT_TRUE(ParseDecimal("1e-310", d));
    EXPECT_FALSE(ParseDecimal("1e-330", d));
}

// Random texts against the C library's correctly rounded conversion: numbers of up to 24 digits
// with exponents (short ones, long ones past 19 digits, halves between two floats), and short
// strings of number characters, most of which are no numbers. Values stay in the normal range of
// a float, where the two conversions agree on what is out of range.
class DecimalValues : public testing::Test {
protected:
    std::mt19937 random{17};

    std::string digits(int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += static_cast<char>('0' + random() % 10);
        return text;
    }
    std::string number() {
        std::string text;
        if (random() % 3 == 0)
            text += random() % 2 ? '-' : '+';
        text += digits(static_cast<int>(random() % 13));
        if (random() % 4 != 0)
            text += '.' + digits(static_cast<int>(random() % 13));
        if (random() % 3 == 0) {
            text += random() % 2 ? 'e' : 'E';
            if (random() % 2)
                text += random() % 2 ? '-' : '+';
            text += std::to_string(random() % 16);
        }
        return text;
    }
    std::string characters() {
        static const char set[] = "0123456789+-.eE";
        std::string text;
        for (int n = 1 + static_cast<int>(random() % 8); n > 0; --n)
            text += set[random() % (sizeof set - 1)];
        return text;
    }
    // The value the C library reads, or nothing when it does not read the whole text.
    template <class T> static bool reference(const std::string &text, T &value) {
        if (text.empty() ||
            (text[0] == '+' && text.size() > 1 && (text[1] == '+' || text[1] == '-')))
            return false;
        char *end = nullptr;
        errno = 0;
        if constexpr (std::is_same_v<T, float>)
            value = std::strtof(text.c_str(), &end);
        else
            value = std::strtod(text.c_str(), &end);
        return *end == '\0' && errno == 0 && std::isfinite(value);
    }
    template <class T> static testing::AssertionResult agrees(const std::string &text) {
        double magnitude = std::fabs(std::strtod(text.c_str(), nullptr));
        if (magnitude != 0 && magnitude < 1e-37)
            return testing::AssertionSuccess(); // subnormal floats: the C library calls them out
                                                // of range, from_chars not
        T expected = 0, got = 0;
        bool read = reference(text, expected);
        if (ParseDecimal(text, got) != read)
            return testing::AssertionFailure() << text << (read ? " not read" : " read");
        if (read && std::memcmp(&got, &expected, sizeof got) != 0)
            return testing::AssertionFailure() << text << ": " << got << " instead of " << expected;
        return testing::AssertionSuccess();
    }
};

TEST_F(DecimalValues, AreTheCorrectlyRoundedOnes) {
    for (int i = 0; i < 200000; ++i) {
        std::string text = random() % 4 == 0 ? characters() : number();
        ASSERT_TRUE(agrees<float>(text));
        ASSERT_TRUE(agrees<double>(text));
    }
    // Halves between neighbouring floats, which a twice-rounded reading gets wrong.
    for (int i = 0; i < 20000; ++i) {
        float a = static_cast<float>(random() % 100000) / 7.0f;
        double half = (static_cast<double>(a) + std::nextafter(a, 1e30f)) / 2;
        char text[64];
        std::snprintf(text, sizeof text, "%.17g", half);
        ASSERT_TRUE(agrees<float>(text));
    }
}

} // namespace
