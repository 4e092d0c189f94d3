/*
 * Turns texts into numbers strictly, and numbers into texts. The readers trim blanks, convert, and
 * then check that the conversion reached the end of the text, while the formatting functions hand
 * over to axisdraw.
 */
#include "spectra/numbers.h"

#include "axisdraw/numtext.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace orven {
namespace {

std::string_view trimmed(std::string_view s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

} // namespace

std::optional<long> ParseInteger(std::string_view text) {
    std::string s(trimmed(text));
    if (s.empty())
        return std::nullopt;
    char *end = nullptr;
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    // The limits are spelled out because long has 64 bits on some platforms; they are symmetric,
    // so -2147483648 is refused too. "12x" fails because end stops at the x.
    if (*end != '\0' || errno == ERANGE || v < -2147483647L || v > 2147483647L)
        return std::nullopt;
    return v;
}

std::optional<double> ParseReal(std::string_view text) {
    std::string s(trimmed(text));
    if (s.empty())
        return std::nullopt;
    // Only plain decimal forms: strtod would also take hexadecimal, "inf" and "nan".
    for (char c : s)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.' ||
              c == 'e' || c == 'E'))
            return std::nullopt;
    char *end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // The character filter lets a lone "e" or "1-2" through, and the end check refuses them;
    // "1e999" overflows to infinity and is refused here as well.
    if (*end != '\0' || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::string FixedText(double value, int decimals) {
    return axisdraw::FormatFixed(value, decimals);
}

void AppendFixedText(std::string &text, double value, int decimals) {
    axisdraw::AppendFixed(text, value, decimals);
}

static_assert(FixedQuickRoom >= axisdraw::MaxFixedQuickLength);

char *WriteFixedQuickly(char *out, double value, int decimals) {
    return axisdraw::WriteFixedQuick(out, value, decimals);
}

std::string ScientificText(double value, int width) {
    return axisdraw::FormatCompact(value, width);
}

std::string ScientificTextWide(double value, int width) {
    return axisdraw::FormatScientific(value, width);
}

} // namespace orven
