#include "dataread/decimal.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace dataread {
namespace {

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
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

template <class T> bool parse(std::string_view text, T &value) {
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
