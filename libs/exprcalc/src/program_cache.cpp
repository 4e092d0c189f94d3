#include "program_cache.h"

#include <cstring>

namespace exprcalc {
namespace {

uint64_t HashBytes(const unsigned char *bytes, size_t size) {
    uint64_t h = 14695981039346656037ull; // FNV-1a
    for (size_t i = 0; i < size; ++i)
        h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

} // namespace

const Program &ProgramCache::find(const unsigned char *formula) {
    const size_t size = static_cast<size_t>(formula[0]) + 1;
    // Callers evaluate the same buffer over and over, so its address names the likely entry;
    // the bytes decide.
    const uint64_t address = reinterpret_cast<uintptr_t>(formula);
    uint8_t &hint = m_hints[(address * 0x9E3779B97F4A7C15ull) >> (64 - kHintBits)];
    Entry &likely = m_entries[hint];
    if (likely.used && std::memcmp(likely.bytes.data(), formula, size) == 0)
        return likely.program;

    const uint64_t hash = HashBytes(formula, size);
    for (int i = 0; i < kEntries; ++i) {
        Entry &entry = m_entries[i];
        if (entry.used && entry.hash == hash &&
            std::memcmp(entry.bytes.data(), formula, size) == 0) {
            hint = static_cast<uint8_t>(i);
            return entry.program;
        }
    }

    Entry &entry = m_entries[m_next];
    hint = static_cast<uint8_t>(m_next);
    m_next = (m_next + 1) % kEntries;
    std::memcpy(entry.bytes.data(), formula, size);
    entry.hash = hash;
    entry.used = true;
    Decode(formula, entry.program);
    return entry.program;
}

} // namespace exprcalc
