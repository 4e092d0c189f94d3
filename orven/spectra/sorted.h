// Sorted collections of the readers and of the fitting: items in ascending order of a key; an
// item whose key equals one already present is not inserted.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace orven {

/// A row of (x, values) pairs kept in order of x.
struct DataRow {
    double key = 0;
    std::vector<double> values;
    bool operator==(const DataRow &) const = default;

    int16_t count() const { return static_cast<int16_t>(values.size()); }
};

/// One parameter of a fitting formula. Values are kept as doubles so that fitted results keep
/// their digits through projects and files.
struct FitParameter {
    char name = 'a';
    bool absoluteStep = false; // false: the step is a percentage of the value
    double value = 0;
    double step = 1;
    double errorIndependent = 0, errorSupreme = 0, errorIntegrated = 0;
    bool valueSet = false;
    int16_t referencedSpectrum = 0; // 0: a plain value; k: stands for spectrum k (1-based)
    double aprioriSize = 2e20;
    std::vector<double> interpolation; // the referenced spectrum on this spectrum's energies

    bool operator==(const FitParameter &) const = default;
};

struct NamePair {
    std::string first, second;
    bool operator==(const NamePair &) const = default;
};

/// A vector kept sorted by a key; equal keys keep the first item inserted.
template <class Item, class Less> class SortedList {
public:
    /// Inserts `item` unless an item with an equal key is present; true when inserted.
    bool insert(Item item) {
        auto at = std::lower_bound(m_items.begin(), m_items.end(), item, Less{});
        if (at != m_items.end() && !Less{}(item, *at))
            return false;
        m_items.insert(at, std::move(item));
        return true;
    }
    void eraseAt(size_t index) { m_items.erase(m_items.begin() + static_cast<long>(index)); }
    void clear() { m_items.clear(); }
    size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    Item &operator[](size_t i) { return m_items[i]; }
    const Item &operator[](size_t i) const { return m_items[i]; }
    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    bool operator==(const SortedList &) const = default;

private:
    std::vector<Item> m_items;
};

struct DataRowLess {
    bool operator()(const DataRow &a, const DataRow &b) const { return a.key < b.key; }
};
struct FitParameterLess {
    bool operator()(const FitParameter &a, const FitParameter &b) const {
        return static_cast<unsigned char>(a.name) < static_cast<unsigned char>(b.name);
    }
};
struct NamePairLess {
    bool operator()(const NamePair &a, const NamePair &b) const;
};

using DataRowList = SortedList<DataRow, DataRowLess>;
using FitParameterList = SortedList<FitParameter, FitParameterLess>;
using NamePairList = SortedList<NamePair, NamePairLess>;

} // namespace orven
