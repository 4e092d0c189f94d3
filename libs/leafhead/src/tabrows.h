// Tabs in several rows: the row of the clicked tab changes places with the front row, the row
// nearest the page.
#pragma once

#include <QPoint>

#include <cstddef>
#include <vector>

class QWidget;

namespace leafhead {

/// The top-left corners of tabs at `positions` (in identifier order) after tab `current` is
/// clicked. A new row starts wherever a tab's y differs from the previous tab's; the front row
/// is the row of the first tab with the largest y. When the clicked tab is in another row, its
/// row moves to the place of the front row and the front row to its place (by the offset
/// between the rows' first tabs); otherwise nothing moves.
std::vector<QPoint> positionsAfterRowSwap(const std::vector<QPoint> &positions,
                                          std::size_t current);

/// Moves `tabs` (in identifier order) as positionsAfterRowSwap says, without resizing them, and
/// raises the row brought to the front over the others.
void bringRowToFront(const std::vector<QWidget *> &tabs, const QWidget *current);

} // namespace leafhead
