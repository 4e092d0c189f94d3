// The decoded programs of the formulas evaluated lately, found by their bytes.
#pragma once

#include "program.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace exprcalc {

class ProgramCache {
public:
    /// The program of the compiled formula `formula` when it is the one found last, else
    /// null: callers mostly evaluate one formula many times in a row.
    const Program *latest(const unsigned char *formula) const {
        const size_t size = static_cast<size_t>(formula[0]) + 1;
        if (m_last && SameBytes(m_last->bytes.data(), formula, size))
            return &m_last->program;
        return nullptr;
    }

    /// The program of the compiled formula `formula`, decoded now when it is not cached. A
    /// program is only ever returned for the very bytes it was decoded from, so a buffer that
    /// is reused for another formula gets that formula's program.
    const Program &find(const unsigned char *formula);

private:
    static constexpr int kEntries = 32;
    static constexpr int kHintBits = 6;

    struct Entry {
        std::array<unsigned char, MaxFormulaLength + 1> bytes; // length byte and body
        uint64_t hash;
        bool used;
        Program program;
    };

    static size_t HintSlot(const unsigned char *formula) {
        return (reinterpret_cast<uintptr_t>(formula) * 0x9E3779B97F4A7C15ull) >> (64 - kHintBits);
    }

    // memcmp without the call, for the short byte strings formulas are: words of 8, 4 or 2
    // bytes, the last one overlapping, never reading outside either string.
    template <typename Word> static Word Load(const unsigned char *p) {
        Word w;
        std::memcpy(&w, p, sizeof w);
        return w;
    }
    template <typename Word>
    static bool SameEnds(const unsigned char *a, const unsigned char *b, size_t size) {
        return Load<Word>(a) == Load<Word>(b) &&
               Load<Word>(a + size - sizeof(Word)) == Load<Word>(b + size - sizeof(Word));
    }
    static bool SameBytes(const unsigned char *a, const unsigned char *b, size_t size) {
        if (size >= 8) {
            for (size_t i = 8; i < size; i += 8)
                if (Load<uint64_t>(a + i - 8) != Load<uint64_t>(b + i - 8))
                    return false;
            return Load<uint64_t>(a + size - 8) == Load<uint64_t>(b + size - 8);
        }
        if (size >= 4)
            return SameEnds<uint32_t>(a, b, size);
        if (size >= 2)
            return SameEnds<uint16_t>(a, b, size);
        return a[0] == b[0];
    }

    // Members are left without initialisers: a zero-filled cache is an empty one.
    std::array<Entry, kEntries> m_entries;
    std::array<uint8_t, 1 << kHintBits> m_hints; // entry last found for an address
    int m_next;                                  // entry replaced by the next decoding
    const Entry *m_last;                         // entry found by the latest call
};

} // namespace exprcalc
