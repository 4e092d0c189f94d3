// A stand-in for the absorption tables, so that the formula side of mu(Table,Z,E) can be tested
// without table files: the test decides whether tables exist and what a lookup answers, and
// sees every lookup.
#pragma once

#include <cstdint>
#include <vector>

namespace fake_tables {

struct Lookup {
    int16_t table;
    int16_t z;
    float energy;
};

inline bool available = false;
inline float answer = 0;
inline std::vector<Lookup> lookups;

} // namespace fake_tables
