// Small helpers around the three exports: length-prefixed buffers in, plain strings out.
#pragma once

#include "exprcalc.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace formula_test {

/// A byte string from characters and byte codes, e.g. Bytes({'z', 214, '0'}).
inline std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes)
        s.push_back(static_cast<char>(b));
    return s;
}

/// The program's preparation of every formula text: each capital E becomes z.
inline std::string Orven(std::string text) {
    for (char &c : text)
        if (c == 'E')
            c = 'z';
    return text;
}

/// A formula in a 256-byte buffer, as callers keep them.
struct Buffer {
    std::array<unsigned char, 256> bytes{};

    explicit Buffer(std::string_view body) {
        bytes[0] = static_cast<unsigned char>(body.size());
        body.copy(reinterpret_cast<char *>(bytes.data() + 1), body.size());
    }
    std::string body() const {
        return std::string(reinterpret_cast<const char *>(bytes.data() + 1), bytes[0]);
    }
};

/// The checked form of `text`, or nothing when the check rejects it.
inline std::optional<std::string> Check(std::string_view text, int16_t letters = 26) {
    Buffer buffer(text);
    if (_CHECKFORMULA(buffer.bytes.data(), letters) != 1)
        return std::nullopt;
    return buffer.body();
}

/// The compiled form of an accepted `text` (checked and converted in one buffer, as callers
/// do), or nothing when the check rejects it.
inline std::optional<std::string> Compile(std::string_view text, int16_t letters = 26) {
    Buffer buffer(text);
    if (_CHECKFORMULA(buffer.bytes.data(), letters) != 1)
        return std::nullopt;
    _A2IP(buffer.bytes.data(), buffer.bytes.data());
    return buffer.body();
}

struct Outcome {
    double value;
    int code;
};

/// Letter values: lower-case letters go to the lower array, capitals to the upper one.
using Letters = std::map<char, double>;

/// Evaluates the compiled bytes `compiled`; `upper` decides whether an upper array is passed.
inline Outcome Evaluate(std::string_view compiled, const Letters &letters = {},
                        int16_t letterCount = 26, bool upper = false) {
    std::array<double, 26> lowerValues{}, upperValues{};
    for (auto [letter, value] : letters) {
        if (letter >= 'a' && letter <= 'z')
            lowerValues[letter - 'a'] = value;
        else
            upperValues[letter - 'A'] = value;
    }
    Buffer buffer(compiled);
    uint8_t code = 99;
    const long double value = _ALGFUNC(buffer.bytes.data(), lowerValues.data(),
                                       upper ? upperValues.data() : nullptr, letterCount, &code);
    return {static_cast<double>(value), code};
}

} // namespace formula_test
