/*
 * Finds a formula's decoded program by trying the cheapest test first: the entry found last, the
 * entry hinted by the buffer's address, then a scan by hash. Each hit is confirmed on the bytes
 * themselves. A miss decodes into the next entry in rotation.
 */
#include "program_cache.h"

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
    if (const Program *program = latest(formula))
        return *program;
    // A few formulas evaluated in turns come from their callers' own buffers, whose addresses
    // then name the likely entries; the bytes decide.
    const size_t size = static_cast<size_t>(formula[0]) + 1;
    uint8_t &hint = m_hints[HintSlot(formula)];
    Entry &likely = m_entries[hint];
    if (likely.used && SameBytes(likely.bytes.data(), formula, size)) {
        m_last = &likely;
        return likely.program;
    }
    const uint64_t hash = HashBytes(formula, size);
    for (int i = 0; i < kEntries; ++i) {
        const Entry &entry = m_entries[i];
        // The hash only spares byte comparisons; equal hashes may still belong to different
        // formulas.
        if (entry.used && entry.hash == hash && SameBytes(entry.bytes.data(), formula, size)) {
            hint = static_cast<uint8_t>(i);
            m_last = &entry;
            return entry.program;
        }
    }
    Entry &entry = m_entries[m_next];
    hint = static_cast<uint8_t>(m_next);
    // Replacement ignores recent use: after entry 31 comes 0, and references returned earlier for
    // a replaced entry then show the new program.
    m_next = (m_next + 1) % kEntries;
    std::memcpy(entry.bytes.data(), formula, size);
    entry.hash = hash;
    entry.used = true;
    Decode(formula, entry.program);
    m_last = &entry;
    return entry.program;
}

} // namespace exprcalc
