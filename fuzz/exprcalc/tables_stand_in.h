// A stand-in for the absorption tables: each input decides whether they exist, lookups answer
// from their arguments (−1 for some, as a failing lookup does) and are recorded.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace tables_stand_in {

struct Lookup {
    int16_t table;
    int16_t z;
    float energy;
    // The same call, a NaN energy included.
    bool operator==(const Lookup &other) const {
        return table == other.table && z == other.z &&
               std::memcmp(&energy, &other.energy, sizeof energy) == 0;
    }
};

inline bool available = false;
inline std::vector<Lookup> lookups;

} // namespace tables_stand_in
