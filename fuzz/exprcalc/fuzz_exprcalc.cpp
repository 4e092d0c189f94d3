// check → compile → evaluate on arbitrary bytes, letter counts and letter values. Every
// evaluation must give exactly the code, value, message boxes and table lookups of the
// byte-by-byte reading of the same compiled bytes, also when one buffer holds different
// formulas in turn; and the evaluation at many points must give exactly what evaluating each
// point alone gives. Input: letter count (2 bytes), flags, formula length, formula, one byte
// per letter choosing its value, then for the points their number (÷ 3) and four bytes whose
// bits choose the lower-case letters that vary over them.
#include "exprcalc.h"
#include "platform/messages.h"
#include "reference.h"
#include "tables_stand_in.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

const double kInfinity = std::numeric_limits<double>::infinity();
const double kPalette[] = {
    0,         1,          -1,           0.5,          2,    3,    -2.5,   29,    8979.3,
    299.5,     300,        -300,         149.9,        150,  1e38, 1e-300, 1e300, -0.0,
    kInfinity, -kInfinity, std::nan(""), 2147483647.5, -1e9, 5.5,  92.4};
constexpr size_t kPaletteSize = sizeof kPalette / sizeof kPalette[0];

int g_boxes = 0;

struct Run {
    double value;
    int code;
    int boxes;
    std::vector<tables_stand_in::Lookup> lookups;
};

// The same bits, or both NaN: compilers may swap the operands of + and *, which picks the NaN
// that two NaN operands give.
bool Same(double a, double b) {
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void Expect(bool condition) {
    if (!condition)
        std::abort();
}

template <typename Evaluate> Run Observe(Evaluate evaluate) {
    g_boxes = 0;
    tables_stand_in::lookups.clear();
    Run run{};
    evaluate(run);
    run.boxes = g_boxes;
    run.lookups = tables_stand_in::lookups;
    return run;
}

struct Letters {
    double lower[26];
    double upper[26];
    bool hasLower;
    bool hasUpper;
    int16_t count;
};

// Evaluates `formula` (length-prefixed, at an address of the caller's choosing) through the
// module and by the reference, and requires both to agree in everything.
void Agree(const unsigned char *formula, const Letters &l) {
    const double *lower = l.hasLower ? l.lower : nullptr;
    const double *upper = l.hasUpper ? l.upper : nullptr;
    const Run module = Observe([&](Run &run) {
        uint8_t code = 99;
        run.value = static_cast<double>(_ALGFUNC(formula, lower, upper, l.count, &code));
        run.code = code;
    });
    const Run expected = Observe([&](Run &run) {
        const reference::Outcome outcome = reference::Evaluate(formula, lower, upper, l.count);
        run.value = outcome.value;
        run.code = outcome.code;
    });
    Expect(module.code == 0 || module.code == 3 || module.code == 4);
    Expect(module.code == expected.code);
    Expect(module.code != 0 || Same(module.value, expected.value));
    Expect(module.boxes == expected.boxes);
    Expect(module.lookups == expected.lookups);
}

struct PointLetters {
    int count;
    std::vector<std::vector<double>> columns; // empty for a letter that stays
};

// Letter `slot` at point i: mostly ordinary values, with one of the palette's now and then, so
// that points can fail in any block.
double ColumnValue(size_t slot, uint8_t seed, int i) {
    if (i % 97 == seed % 97)
        return kPalette[(seed + static_cast<size_t>(i)) % kPaletteSize];
    return 0.75 + (i % 50) * 0.03 + static_cast<double>(slot) * 0.1;
}

// _ALGFUNC_POINTS against _ALGFUNC at each point in turn, from the first point to the first
// that fails: the same index, code, values (to the bit), boxes and table lookups.
void AgreeAtPoints(const unsigned char *formula, const Letters &l, const PointLetters &points) {
    const double *lower = l.hasLower ? l.lower : nullptr;
    const size_t count = static_cast<size_t>(points.count);
    std::vector<const double *> columns(26, nullptr);
    for (size_t slot = 0; slot < 26; ++slot)
        if (!points.columns[slot].empty())
            columns[slot] = points.columns[slot].data();
    std::vector<double> atOnce(count, 0), each(count, 0);
    int32_t end = -1;
    const Run module = Observe([&](Run &run) {
        uint8_t code = 99;
        end = _ALGFUNC_POINTS(formula, lower, l.count, columns.data(), points.count, atOnce.data(),
                              &code);
        run.code = code;
    });
    int32_t expectedEnd = points.count;
    const Run expected = Observe([&](Run &run) {
        run.code = 0;
        double values[26];
        for (int32_t i = 0; i < points.count; ++i) {
            for (size_t slot = 0; slot < 26; ++slot)
                values[slot] = columns[slot] ? columns[slot][i] : lower ? l.lower[slot] : 0;
            uint8_t code = 99;
            const long double v = _ALGFUNC(formula, values, nullptr, l.count, &code);
            if (code != 0) {
                expectedEnd = i;
                run.code = code;
                return;
            }
            each[static_cast<size_t>(i)] = static_cast<double>(v);
        }
    });
    Expect(end == expectedEnd);
    Expect(module.code == expected.code);
    for (size_t i = 0; i < count; ++i)
        Expect(Same(atOnce[i], each[i]));
    Expect(module.boxes == expected.boxes);
    Expect(module.lookups == expected.lookups);
}

// A heap copy of exactly the bytes of a formula, so that the sanitizers see any read beyond.
std::vector<unsigned char> Exact(const unsigned char *formula) {
    return std::vector<unsigned char>(formula, formula + formula[0] + 1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    platform::SetMessageResponder([](const platform::MessageRequest &) {
        ++g_boxes;
        return platform::Answer::Ok;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 4)
        return 0;
    Letters letters{};
    letters.count = static_cast<int16_t>(data[0] | data[1] << 8);
    const uint8_t flags = data[2];
    letters.hasLower = !(flags & 1);
    letters.hasUpper = flags & 2;
    tables_stand_in::available = flags & 4;
    const size_t length = std::min<size_t>({data[3], size - 4, 255});
    const uint8_t *text = data + 4;
    const uint8_t *values = text + length;
    const size_t valueCount = size - 4 - length;
    for (size_t i = 0; i < 52; ++i) {
        const size_t pick = i < valueCount ? values[i] : i * 7;
        (i < 26 ? letters.lower[i] : letters.upper[i - 26]) = kPalette[pick % kPaletteSize];
    }
    const uint8_t *pointBytes = values + std::min<size_t>(valueCount, 52);
    const size_t pointByteCount = valueCount - std::min<size_t>(valueCount, 52);
    auto pointByte = [&](size_t k) { return k < pointByteCount ? pointBytes[k] : uint8_t{0}; };
    PointLetters points{3 * pointByte(0), std::vector<std::vector<double>>(26)};
    const uint32_t varying = pointByte(1) | pointByte(2) << 8 | pointByte(3) << 16 |
                             static_cast<uint32_t>(pointByte(4)) << 24;
    for (size_t slot = 0; slot < 26; ++slot)
        if (varying >> slot & 1) {
            const auto seed = static_cast<uint8_t>(slot < valueCount ? values[slot] : slot * 7);
            for (int i = 0; i < points.count; ++i)
                points.columns[slot].push_back(ColumnValue(slot, seed, i));
        }

    // The raw bytes as a compiled form: decoding must cope with anything.
    std::vector<unsigned char> raw(length + 1);
    raw[0] = static_cast<unsigned char>(length);
    std::memcpy(raw.data() + 1, text, length);
    Agree(raw.data(), letters);
    AgreeAtPoints(raw.data(), letters, points);

    // The raw bytes as a typed text, in a buffer of exactly 256 bytes as callers keep.
    std::vector<unsigned char> buffer(256);
    std::memcpy(buffer.data(), raw.data(), raw.size());
    if (_CHECKFORMULA(buffer.data(), letters.count) != 1)
        return 0;
    std::vector<unsigned char> target(256);
    _A2IP(buffer.data(), target.data());
    _A2IP(buffer.data(), buffer.data());
    Expect(std::memcmp(buffer.data(), target.data(), target[0] + 1u) == 0);
    const std::vector<unsigned char> compiled = Exact(buffer.data());
    Agree(compiled.data(), letters);
    AgreeAtPoints(compiled.data(), letters, points);

    // One buffer holding the raw bytes and then the compiled form: never the old program.
    std::vector<unsigned char> reused(256);
    std::memcpy(reused.data(), raw.data(), raw.size());
    Agree(reused.data(), letters);
    std::memcpy(reused.data(), compiled.data(), compiled.size());
    Agree(reused.data(), letters);
    return 0;
}
