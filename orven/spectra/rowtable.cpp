/*
 * Keeps row values in one growing array and sorts only small entries that point into it, so a row
 * read out of order moves no values.
 */
#include "spectra/rowtable.h"

#include "spectra/datalines.h"

#include <algorithm>

namespace orven {

bool RowTable::insert(double key, std::span<const double> values) {
    auto less = [](const Entry &e, double k) { return e.key < k; };
    // Energies mostly come in ascending order: such a row goes to the end without a search.
    auto at = m_order.empty() || m_order.back().key < key
                  ? m_order.end()
                  : std::lower_bound(m_order.begin(), m_order.end(), key, less);
    if (at != m_order.end() && !(key < at->key))
        return false;
    // The offset is the old size of m_values, so the entry must be made before the values are
    // appended.
    m_order.insert(at, Entry{key, static_cast<uint32_t>(m_values.size()),
                             static_cast<uint32_t>(values.size())});
    m_values.insert(m_values.end(), values.begin(), values.end());
    return true;
}

const double *RowTable::column(size_t i, char letter) const {
    std::span<const double> row = values(i);
    const int number = ColumnNumber(letter);
    // 'B' is number 2 and gives row[1].
    return number >= 1 && static_cast<size_t>(number) <= row.size() ? &row[number - 1] : nullptr;
}

} // namespace orven
