/*
 * Swaps the clicked tab's row with the front row. positionsAfterRowSwap computes on plain points,
 * and bringRowToFront reads the widgets' positions, applies the result and raises the row that
 * came forward. Both rely on the tabs being in identifier order.
 */
#include "tabrows.h"

#include <QWidget>

#include <algorithm>

namespace leafhead {

std::vector<QPoint> positionsAfterRowSwap(const std::vector<QPoint> &positions,
                                          std::size_t current) {
    const std::size_t count = positions.size();
    std::vector<QPoint> moved = positions;
    if (current >= count)
        return moved;
    std::vector<int> row(count, 0);
    std::size_t front = 0;
    for (std::size_t i = 1; i < count; ++i) {
        // Only neighbours are compared: y values 0, 20, 0 make three rows, not two.
        row[i] = row[i - 1] + (positions[i].y() != positions[i - 1].y() ? 1 : 0);
        if (positions[i].y() > positions[front].y())
            front = i;
    }
    const int clickedRow = row[current], frontRow = row[front];
    if (clickedRow == frontRow)
        return moved;
    auto firstOf = [&](int r) { return std::find(row.begin(), row.end(), r) - row.begin(); };
    // With tabs at (0,20), (60,20), (10,0), (70,0) and the third clicked, the offset is (10,-20).
    // The clicked row lands on (0,20) and (60,20), the old front row on (10,0) and (70,0).
    const QPoint offset = positions[firstOf(clickedRow)] - positions[firstOf(frontRow)];
    for (std::size_t i = 0; i < count; ++i) {
        if (row[i] == clickedRow)
            moved[i] -= offset;
        else if (row[i] == frontRow)
            moved[i] += offset;
    }
    return moved;
}

void bringRowToFront(const std::vector<QWidget *> &tabs, const QWidget *current) {
    auto clicked = std::find(tabs.begin(), tabs.end(), current);
    if (clicked == tabs.end())
        return;
    std::vector<QPoint> positions;
    for (const QWidget *tab : tabs)
        positions.push_back(tab->pos());
    const std::size_t clickedIndex = static_cast<std::size_t>(clicked - tabs.begin());
    const std::vector<QPoint> moved = positionsAfterRowSwap(positions, clickedIndex);
    // The clicked row moves by the opposite of the front row's shift, so comparing with this value
    // picks out the tabs to raise.
    const QPoint toFront = moved[clickedIndex] - positions[clickedIndex];
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (moved[i] == positions[i])
            continue;
        tabs[i]->move(moved[i]);
        // Where rows overlap, the front row lies over the back row.
        if (moved[i] - positions[i] == toFront)
            tabs[i]->raise();
    }
}

} // namespace leafhead
