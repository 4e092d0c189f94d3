// The rows a reader keeps from a data file: their values in the order they were read, and
// their order by energy. Rows are stored side by side, so that a file of thousands of rows
// costs no allocation per row.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace orven {

class RowTable {
public:
    /// Keeps a row of values under its key (the row's energy) unless a row with an equal key
    /// was kept before; true when kept.
    bool insert(double key, std::span<const double> values);
    size_t size() const { return m_order.size(); }
    bool empty() const { return m_order.empty(); }
    /// The key of the i-th row in ascending order of keys.
    double key(size_t i) const { return m_order[i].key; }
    /// The values of the i-th row in ascending order of keys.
    std::span<const double> values(size_t i) const {
        return {m_values.data() + m_order[i].offset, m_order[i].count};
    }
    /// The value of column letter `letter` ('A' … 'Z' are values 1 … 26, 'a' … 'z' values
    /// 27 … 52) of the i-th row, or nothing when the row has no such column.
    const double *column(size_t i, char letter) const;

private:
    struct Entry {
        double key;
        uint32_t offset; // of the row's first value
        uint32_t count;
    };
    std::vector<Entry> m_order;
    std::vector<double> m_values;
};

} // namespace orven
