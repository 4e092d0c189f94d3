// The decoded programs of the formulas evaluated lately, found by their bytes.
#pragma once

#include "program.h"

#include <array>
#include <cstdint>

namespace exprcalc {

class ProgramCache {
public:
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

    // Members are left without initialisers: a zero-filled cache is an empty one.
    std::array<Entry, kEntries> m_entries;
    std::array<uint8_t, 1 << kHintBits> m_hints; // entry last found for an address
    int m_next;                                  // entry replaced by the next decoding
};

} // namespace exprcalc
