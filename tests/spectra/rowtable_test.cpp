// The rows a reader keeps: ascending by energy, the first row of an energy kept, whatever order
// the file gives them in.
#include "spectra/rowtable.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using orven::RowTable;
using Row = std::pair<double, std::vector<double>>;

// Copies the table out through size(), key() and values(), so a whole table, order included, can
// be compared with one EXPECT_EQ. The row's values are copied into a vector of their own and stay
// valid without the table.
std::vector<Row> Contents(const RowTable &table) {
    std::vector<Row> rows;
    for (size_t i = 0; i < table.size(); ++i) {
        auto values = table.values(i);
        rows.emplace_back(table.key(i), std::vector<double>(values.begin(), values.end()));
    }
    return rows;
}

TEST(RowTable, KeepsTheFirstRowOfEachKeyInAscendingOrder) {
    struct Case {
        const char *name;
        std::vector<Row> read;
        std::vector<bool> kept;
        std::vector<Row> expected;
    };
    // In the mixed case 2 and 1 go in, the second 2 (99) is refused, 3 goes in, the second 1 (98)
    // is refused, and 1.5 still finds its place between 1 and 2. A row without values, as for key
    // 3, counts as a row too.
    const std::vector<Case> cases = {
        {"ascending",
         {{1, {10}}, {2, {20, 21}}, {3, {}}},
         {true, true, true},
         {{1, {10}}, {2, {20, 21}}, {3, {}}}},
        {"descending",
         {{3, {30}}, {2, {20}}, {1, {10, 11, 12}}},
         {true, true, true},
         {{1, {10, 11, 12}}, {2, {20}}, {3, {30}}}},
        {"mixed with repeats",
         {{2, {20}}, {1, {10}}, {2, {99}}, {3, {30}}, {1, {98}}, {1.5, {15}}},
         {true, true, false, true, false, true},
         {{1, {10}}, {1.5, {15}}, {2, {20}}, {3, {30}}}},
        {"a repeat of the last", {{1, {10}}, {1, {11}}}, {true, false}, {{1, {10}}}},
    };
    for (const Case &c : cases) {
        RowTable table;
        for (size_t i = 0; i < c.read.size(); ++i)
            EXPECT_EQ(table.insert(c.read[i].first, c.read[i].second), c.kept[i])
                << c.name << ", row " << i;
        EXPECT_EQ(Contents(table), c.expected) << c.name;
        EXPECT_EQ(table.empty(), c.expected.empty()) << c.name;
    }
}

// Capital letters stand for indexes 0 to 25 and small ones go on from 26. With 30 values the last
// index is 29, so 'e' (26 + 4 = 30) is the first letter past the row and gives null, as does a
// character that is no letter.
TEST(RowTable, ColumnsByLetter) {
    RowTable table;
    std::vector<double> values(30, 0.0);
    values[0] = 1;
    values[25] = 26;
    values[26] = 27;
    table.insert(1, values);
    EXPECT_EQ(*table.column(0, 'A'), 1);
    EXPECT_EQ(*table.column(0, 'Z'), 26);
    EXPECT_EQ(*table.column(0, 'a'), 27);
    EXPECT_EQ(table.column(0, 'e'), nullptr) << "column 31 is beyond the row";
    EXPECT_EQ(table.column(0, '1'), nullptr);
}

} // namespace
