#include "dataread/decimal.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace dataread {
namespace {

// The decimal digits are '0' … '9' in every locale.
bool isDigit(char c) {
    return static_cast<unsigned char>(c - '0') < 10;
}

size_t skipDigits(std::string_view s, size_t i) {
    while (i < s.size() && isDigit(s[i]))
        ++i;
    return i;
}

// True when `s` has the form of a decimal number (from_chars alone would also take "inf",
// "nan" and would refuse a leading "+").
bool wellFormed(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t intEnd = skipDigits(s, i);
    size_t fracEnd = intEnd;
    if (fracEnd < s.size() && s[fracEnd] == '.')
        fracEnd = skipDigits(s, fracEnd + 1);
    bool mantissaDigits = intEnd > i || fracEnd > intEnd + 1;
    if (!mantissaDigits)
        return false;
    size_t j = fracEnd;
    if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
        ++j;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        size_t expEnd = skipDigits(s, j);
        if (expEnd == j)
            return false;
        j = expEnd;
    }
    return j == s.size();
}

// The types' exact ranges: integers up to 2^digits and the powers of ten up to the largest that
// the type holds exactly. A product or quotient of two exact values is rounded once, correctly,
// so for such texts it is the value from_chars gives (Clinger's fast path).
template <class T> struct Exact;
template <> struct Exact<float> {
    static constexpr uint64_t LargestMantissa = uint64_t{1} << 24;
    static constexpr int LargestPower = 10;
};
template <> struct Exact<double> {
    static constexpr uint64_t LargestMantissa = uint64_t{1} << 53;
    static constexpr int LargestPower = 22;
};

template <class T>
constexpr std::array<T, Exact<T>::LargestPower + 1> PowersOfTen = [] {
    std::array<T, Exact<T>::LargestPower + 1> powers{};
    T power = 1;
    for (T &p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

// The value of a well-formed text whose digits and power of ten are exact in T; false for any
// other text, which the full parse then judges.
template <class T> bool parseExact(std::string_view s, T &value) {
    // More digits could overflow the 64-bit mantissa; such texts go the full way.
    constexpr int MostDigits = 19;
    const char *p = s.data();
    const char *const end = p + s.size();
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    const char *const start = p;
    // Leading zeros, before the point and right after it, add no digit to the mantissa.
    while (p < end && *p == '0')
        ++p;
    uint64_t mantissa = 0;
    const char *run = p;
    for (; p < end && isDigit(*p); ++p)
        mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
    int digits = static_cast<int>(p - run);
    bool anyDigit = p > start;
    int power = 0;
    if (p < end && *p == '.') {
        const char *fraction = ++p;
        if (digits == 0)
            while (p < end && *p == '0')
                ++p;
        run = p;
        for (; p < end && isDigit(*p); ++p)
            mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
        digits += static_cast<int>(p - run);
        power = -static_cast<int>(p - fraction);
        anyDigit = anyDigit || p > fraction;
    }
    if (!anyDigit || digits > MostDigits)
        return false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negativeExponent = false;
        if (p < end && (*p == '+' || *p == '-'))
            negativeExponent = *p++ == '-';
        if (p == end || !isDigit(*p))
            return false;
        int exponent = 0;
        for (; p < end && isDigit(*p); ++p)
            if ((exponent = exponent * 10 + (*p - '0')) > 1000)
                return false;
        power += negativeExponent ? -exponent : exponent;
    }
    if (p != end || mantissa > Exact<T>::LargestMantissa || power < -Exact<T>::LargestPower ||
        power > Exact<T>::LargestPower)
        return false;
    T result = static_cast<T>(mantissa);
    if (power < 0)
        result /= PowersOfTen<T>[static_cast<size_t>(-power)];
    else
        result *= PowersOfTen<T>[static_cast<size_t>(power)];
    value = negative ? -result : result;
    return true;
}

template <class T> bool parse(std::string_view text, T &value) {
    if (parseExact(text, value))
        return true;
    if (!wellFormed(text))
        return false;
    if (text.front() == '+')
        text.remove_prefix(1);
    T result{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(result))
        return false;
    value = result;
    return true;
}

} // namespace

bool ParseDecimal(std::string_view text, float &value) {
    return parse(text, value);
}
bool ParseDecimal(std::string_view text, double &value) {
    return parse(text, value);
}

} // namespace dataread
