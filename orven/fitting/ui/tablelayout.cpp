/*
 * Computes the rectangles of the statistics table from font measures and finds the matrix cell
 * under a point by the reverse calculation. Positions start from the client rectangle shifted by
 * the scroll position, so scrolling moves all cells together. The two views differ only in the
 * width and start of the matrix columns, so a change to the forward formulas must be matched in
 * cellAt().
 */
#include "fitting/ui/tablelayout.h"

#include <QFontMetrics>

#include <algorithm>

namespace orven::fittingui {
namespace {

// The header's rules and the frame leave these pixels between the header and the first row
// and around the matrix area.
constexpr int RowGap = 2;
constexpr int MatrixTopGap = 3;
constexpr int MatrixLeftGap = 2;
constexpr int MatrixBottomGap = 2;
constexpr int RuleInset = 3;
constexpr int FrameWidth = 2;

} // namespace

TableMetrics MeasureTable(const QFontMetrics &metrics) {
    TableMetrics m;
    m.nameWidth = metrics.horizontalAdvance(QStringLiteral("d E0=")) + 2;
    m.rowHeight = metrics.height();
    m.valueWidth = metrics.horizontalAdvance(QStringLiteral("2.000e-16")) + 3;
    m.cellWidth = metrics.horizontalAdvance(QStringLiteral("M2"));
    // The hint in the header ends at the rule after the error column; the name column is widened
    // when a font would cut it.
    const int hint = metrics.horizontalAdvance(QStringLiteral("click right mouse")) + RuleInset + 2;
    // The hint starts 2 pixels in and the rule stands 3 pixels before the end of the error column,
    // hence the 5 pixels added. With a hint of 100 and a value column of 60, the name column is at
    // least 45, the rule is at 102 and exactly 100 pixels remain for the text.
    m.nameWidth = std::max(m.nameWidth, hint - m.valueWidth);
    return m;
}

TableLayout::TableLayout(const TableMetrics &metrics, int count, TableView view, QRect client,
                         QPoint scroll)
    : m_metrics(metrics), m_count(count), m_view(view), m_client(client),
      m_working(client.translated(-scroll)) {}

QRect TableLayout::nameCell(int k) const {
    return {m_working.left() + 2, m_working.top() + (k + 1) * m_metrics.rowHeight + RowGap,
            m_metrics.nameWidth, m_metrics.rowHeight};
}

QRect TableLayout::errorCell(int k) const {
    return {m_working.left() + m_metrics.nameWidth,
            m_working.top() + (k + 1) * m_metrics.rowHeight + RowGap, m_metrics.valueWidth,
            m_metrics.rowHeight};
}

// matrixLeft() counts columns from 1, so the 0-based k is raised by one.
QRect TableLayout::headerCell(int k) const {
    return {matrixLeft(k + 1), m_working.top(), matrixWidth(), m_metrics.rowHeight};
}

QRect TableLayout::matrixCell(MatrixCell cell) const {
    return {matrixLeft(cell.column), m_working.top() + m_metrics.rowHeight * cell.row + RowGap,
            matrixWidth(), m_metrics.rowHeight};
}

QRect TableLayout::outline(MatrixCell cell) const {
    return matrixCell(cell).translated(-1, 0);
}

int TableLayout::columnRule() const {
    return m_working.left() + m_metrics.nameWidth + m_metrics.valueWidth - RuleInset;
}

int TableLayout::headerRule() const {
    return m_working.top() + m_metrics.rowHeight;
}

std::optional<MatrixCell> TableLayout::cellAt(QPoint p) const {
    if (!m_client.contains(p) || m_count < 1)
        return std::nullopt;
    const int left = m_working.left(), top = m_working.top();
    const int areaLeft = left + m_metrics.nameWidth + m_metrics.valueWidth + MatrixLeftGap;
    const int areaTop = top + m_metrics.rowHeight + MatrixTopGap;
    const int areaBottom = top + m_client.height() - MatrixBottomGap;
    if (p.x() < areaLeft || p.y() < areaTop || p.y() >= areaBottom)
        return std::nullopt;
    MatrixCell cell;
    // The division yields 0 in the header and 1 in the first row: with a row height of 16 and top
    // at 0, y = 19 gives 17 / 16 = 1 and y = 34 gives 2.
    cell.row = (p.y() - top - RowGap) / m_metrics.rowHeight;
    // In the full view the error column is as wide as a matrix column and counts as column 0, so
    // no 1 is added. With widths of 50 (name), 60 (value) and 20 (cell), x = 135 gives 85 / 60 = 1
    // here, but 25 / 20 + 1 = 2 in the short view.
    if (m_view == TableView::Full)
        cell.column = (p.x() - left - m_metrics.nameWidth) / m_metrics.valueWidth;
    else
        cell.column =
            (p.x() - left - m_metrics.nameWidth - m_metrics.valueWidth) / m_metrics.cellWidth + 1;
    // Only cells that exist: the rows below the last parameter and the columns after the last
    // one hold no coefficient.
    if (cell.row < 1 || cell.row > m_count || cell.column < 1 || cell.column > m_count)
        return std::nullopt;
    return cell;
}

QSize TableLayout::extent() const {
    return {m_metrics.nameWidth + m_metrics.valueWidth + m_count * matrixWidth() + FrameWidth,
            (m_count + 1) * m_metrics.rowHeight + RowGap + FrameWidth};
}

int TableLayout::matrixLeft(int column) const {
    const int start = m_working.left() + m_metrics.nameWidth;
    if (m_view == TableView::Full)
        return start + m_metrics.valueWidth * column;
    return start + m_metrics.valueWidth + m_metrics.cellWidth * (column - 1);
}

int TableLayout::matrixWidth() const {
    return m_view == TableView::Full ? m_metrics.valueWidth : m_metrics.cellWidth;
}

int ScrolledPosition(int position, int delta, int extent, int visible) {
    // The inner max keeps the upper limit from falling below 0, which std::clamp does not allow.
    // Position 10 plus 30 with an extent of 120 and 100 visible stops at 20.
    return std::clamp(position + delta, 0, std::max(0, extent - visible));
}

} // namespace orven::fittingui
