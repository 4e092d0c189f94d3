/*
 * Builds a table of energy and mu pairs, zero tail first and shifted spectrum after it, from which
 * the spline routine fills the caller's buffer. The checks come first, so a false return leaves
 * table and buffer untouched.
 */
#include "fitting/reference.h"

#include "shell/libraries.h"

namespace orven {

bool InterpolateReference(const Spectrum &reference, double shift, const Curve &energies,
                          IndexSpan range, std::vector<double> &table, double *buffer) {
    const IndexSpan own = Span(reference.Params.WorkFirst, reference.Params.WorkLast);
    const auto interpolate = Lib().InterpolateSpline;
    if (own.empty() || !reference.Energy || !reference.Mu || !interpolate)
        return false;
    // Index of the last pair, not a count: 500 points give 1499 and a table of 3000 doubles.
    const int lastEntry = ReferenceTailEntries + own.count() - 1;
    table.resize(2 * static_cast<size_t>(lastEntry + 1));
    for (int j = 0; j < own.count(); ++j) {
        const size_t at = 2 * static_cast<size_t>(ReferenceTailEntries + j);
        table[at] = (*reference.Energy)[own.first + j] + shift;
        table[at + 1] = (*reference.Mu)[own.first + j];
    }
    const double start = table[2 * ReferenceTailEntries];
    // The tail hangs from the shifted first energy: entry 999 lies 0.3 eV below it, entry 0 300 eV
    // below.
    for (int m = ReferenceTailEntries - 1; m >= 0; --m) {
        const size_t at = 2 * static_cast<size_t>(m);
        table[at] = start - ReferenceTailStep * (ReferenceTailEntries - m);
        table[at + 1] = 0;
    }
    int16_t first = static_cast<int16_t>(range.first), last = static_cast<int16_t>(range.last);
    interpolate(energies.data(), buffer, &first, &last, table.data(),
                static_cast<int16_t>(lastEntry), -1);
    return true;
}

} // namespace orven
