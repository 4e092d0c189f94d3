// Number texts written by hand rather than with printf: the texts go into files exchanged
// between installations, so they must not follow the C locale that a GUI program sets.
#include "axisdraw/numtext.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace axisdraw {
namespace {

/// The quick fixed-point path works on integers of at most 2^50 units of the last decimal.
constexpr int MaxQuickDecimals = 15;
constexpr double QuickLimit = 0x1p50;

constexpr std::array<uint64_t, MaxQuickDecimals + 1> PowersOfTen = [] {
    std::array<uint64_t, MaxQuickDecimals + 1> powers{};
    uint64_t power = 1;
    for (uint64_t &p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

/// "00", "01", … "99", the digit pairs of 0 … 99.
constexpr std::array<char, 200> DigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int n = 0; n < 100; ++n) {
        pairs[static_cast<size_t>(2 * n)] = static_cast<char>('0' + n / 10);
        pairs[static_cast<size_t>(2 * n + 1)] = static_cast<char>('0' + n % 10);
    }
    return pairs;
}();

/// A finite value as decimal digits: value = ±d0.d1d2… × 10^exponent. No digits means zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

/// The shortest digits that read back as `value` (finite values only).
Decimal ShortestDecimal(double value) {
    Decimal d;
    if (value == 0)
        return d;
    char buffer[64];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const char *p = buffer;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; p < result.ptr && *p != 'e'; ++p)
        if (*p != '.')
            d.digits += *p;
    ++p; // 'e'
    bool negativeExponent = *p == '-';
    ++p; // exponent sign
    int exponent = 0;
    std::from_chars(p, result.ptr, exponent);
    d.exponent = negativeExponent ? -exponent : exponent;
    return d;
}

/// Rounds to `count` digits, half away from zero on the shortest digits, so that a value read
/// from "9.995" prints as 10.0 the way its text suggests. A carry out of the first digit adds
/// a digit in front (the exponent grows); a count below 1 may leave zero (no digits).
void RoundToDigits(Decimal &d, int count) {
    if (count < 0) {
        d.digits.clear();
        return;
    }
    if (static_cast<int>(d.digits.size()) <= count)
        return;
    bool up = d.digits[count] >= '5';
    d.digits.resize(count);
    if (!up) {
        while (!d.digits.empty() && d.digits.back() == '0')
            d.digits.pop_back();
        if (d.digits.empty())
            d.exponent = 0;
        return;
    }
    int i = count - 1;
    for (; i >= 0 && d.digits[i] == '9'; --i)
        d.digits[i] = '0';
    if (i >= 0) {
        ++d.digits[i];
    } else {
        d.digits.insert(d.digits.begin(), '1');
        ++d.exponent;
    }
}

/// The digit of `d` whose place value is 10^place.
char DigitAt(const Decimal &d, int place) {
    int index = d.exponent - place;
    if (index < 0 || index >= static_cast<int>(d.digits.size()))
        return '0';
    return d.digits[index];
}

/// The text of NaN and the infinities, which both forms print the same way and which
/// read back with strtod and from_chars.
std::string NonFinite(double value, bool signPosition) {
    if (std::isnan(value))
        return signPosition ? " NaN" : "NaN";
    if (value < 0)
        return "-Inf";
    return signPosition ? " Inf" : "Inf";
}

std::string PadLeft(std::string text, int width) {
    if (width > static_cast<int>(text.size()))
        text.insert(0, width - text.size(), ' ');
    return text;
}

} // namespace

std::string FormatScientific(double value, int width) {
    if (!std::isfinite(value))
        return PadLeft(NonFinite(value, true), width);
    const int significant = width > 10 ? width - 8 : 2;
    Decimal d = ShortestDecimal(value);
    RoundToDigits(d, significant);
    if (d.digits.empty())
        d.exponent = 0;
    d.digits.resize(significant, '0'); // pads, or drops the zero a carry added at the end

    std::string text;
    text.reserve(significant + 8);
    text += d.negative && d.digits[0] != '0' ? '-' : ' ';
    text += d.digits[0];
    text += '.';
    text.append(d.digits, 1);
    text += 'E';
    text += d.exponent < 0 ? '-' : '+';
    int magnitude = std::abs(d.exponent);
    for (int divisor = 1000; divisor > 0; divisor /= 10)
        text += static_cast<char>('0' + magnitude / divisor % 10);
    return PadLeft(std::move(text), width);
}

std::string Del0InPower(std::string text) {
    std::erase(text, ' ');
    std::size_t e = text.find('E');
    if (e != std::string::npos)
        text[e] = 'e';
    std::size_t p = text.find('e');
    if (p == std::string::npos)
        return text;
    if (text.find("+0000") != std::string::npos) {
        text.erase(p);
        return text;
    }
    std::size_t i = p + 1;
    while (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t zeros = i;
    while (zeros < text.size() && text[zeros] == '0')
        ++zeros;
    text.erase(i, zeros - i);
    return text;
}

std::string FormatCompact(double value, int width) {
    return Del0InPower(FormatScientific(value, width));
}

std::string FormatFixedByDigits(double value, int decimals) {
    if (!std::isfinite(value))
        return NonFinite(value, false);
    decimals = std::max(decimals, 0);
    Decimal d = ShortestDecimal(value);
    if (!d.digits.empty())
        RoundToDigits(d, d.exponent + 1 + decimals);

    // A value that rounds to zero is written without a minus sign ("-0.00" reads as noise).
    std::string text = d.negative && !d.digits.empty() ? "-" : "";
    for (int place = std::max(d.exponent, 0); place >= 0; --place)
        text += DigitAt(d, place);
    if (decimals > 0) {
        text += '.';
        for (int place = -1; place >= -decimals; --place)
            text += DigitAt(d, place);
    }
    return text;
}

char *WriteFixedQuick(char *out, double value, int decimals) {
    decimals = std::max(decimals, 0);
    if (decimals > MaxQuickDecimals)
        return nullptr;
    const uint64_t unit = PowersOfTen[static_cast<size_t>(decimals)];
    // Both the product and the shortest digits times 10^decimals lie within 2^-52 of `scaled`
    // (relatively): the digits within half a unit in the last place of the value, the product
    // by its one rounding. Away from a half by more than that, both round to the same integer.
    const double scaled = std::fabs(value) * static_cast<double>(unit);
    if (!(scaled < QuickLimit)) // NaN and the infinities fail too
        return nullptr;
    const auto whole = static_cast<uint64_t>(static_cast<int64_t>(scaled)); // floor: scaled >= 0
    const double fraction = scaled - static_cast<double>(static_cast<int64_t>(whole)); // exact
    if (std::fabs(fraction - 0.5) <= scaled * 0x1p-50)
        return nullptr;
    const uint64_t units = whole + (fraction > 0.5 ? 1 : 0);

    // Digits are written from the last one backwards, two at a time, ending in the middle of the
    // buffer, so that one copy of a fixed length from wherever they begin moves them all.
    char digits[2 * MaxFixedQuickLength] = {};
    char *const end = digits + MaxFixedQuickLength;
    char *p = end;
    uint64_t rest = units;
    int fractionDigits = decimals;
    for (; fractionDigits >= 2; fractionDigits -= 2) {
        p -= 2;
        std::memcpy(p, DigitPairs.data() + 2 * (rest % 100), 2);
        rest /= 100;
    }
    if (fractionDigits == 1) {
        *--p = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    if (decimals > 0)
        *--p = '.';
    for (; rest >= 100; rest /= 100) {
        p -= 2;
        std::memcpy(p, DigitPairs.data() + 2 * (rest % 100), 2);
    }
    if (rest >= 10) {
        p -= 2;
        std::memcpy(p, DigitPairs.data() + 2 * rest, 2);
    } else {
        *--p = static_cast<char>('0' + rest);
    }
    if (value < 0 && units != 0)
        *--p = '-';
    std::memcpy(out, p, MaxFixedQuickLength);
    return out + (end - p);
}

bool AppendFixedQuick(std::string &text, double value, int decimals) {
    char written[MaxFixedQuickLength];
    const char *end = WriteFixedQuick(written, value, decimals);
    if (!end)
        return false;
    text.append(written, static_cast<size_t>(end - written));
    return true;
}

void AppendFixed(std::string &text, double value, int decimals) {
    if (!AppendFixedQuick(text, value, decimals))
        text += FormatFixedByDigits(value, decimals);
}

std::string FormatFixed(double value, int decimals) {
    std::string text;
    AppendFixed(text, value, decimals);
    return text;
}

} // namespace axisdraw
