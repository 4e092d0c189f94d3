// The geometry of the statistics table apart from its painting: where the name, error and
// header cells and the cells of the correlation matrix lie for a number of parameters, a view
// (short squares or full numbers) and a scroll position, and which matrix cell lies under a
// point. The drawing and the mouse readout both take their rectangles from here.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

class QFontMetrics;

namespace orven::fittingui {

/// The table's measures, taken once from the normal font.
struct TableMetrics {
    int nameWidth = 0;  ///< the name column: "d E0=" and 2 pixels, wider when the header's
                        ///< hint would not fit before the rule
    int rowHeight = 0;  ///< a row: the height of "0"
    int valueWidth = 0; ///< the error column and a matrix column of the full view: "2.000e-16" + 3
    int cellWidth = 0;  ///< a matrix column of the short view: "M2"
};

TableMetrics MeasureTable(const QFontMetrics &metrics);

enum class TableView { Short = 0, Full = 1 };

/// A matrix cell: its column and row, both 1 … n (the matrix is symmetric, so column i and row j
/// show the cell of the parameters i and j).
struct MatrixCell {
    int column = 0, row = 0;
    bool operator==(const MatrixCell &) const = default;
};

class TableLayout {
public:
    /// The table of `count` parameters in `client` (the control's rectangle) scrolled by
    /// `scroll`.
    TableLayout(const TableMetrics &metrics, int count, TableView view, QRect client,
                QPoint scroll);

    /// The client rectangle moved by the scroll position: the origin of every cell.
    QRect working() const { return m_working; }
    /// The cells of parameter row k (0-based): its name, its error and its column header.
    QRect nameCell(int k) const;
    QRect errorCell(int k) const;
    QRect headerCell(int k) const;
    /// The matrix cell in `column` and `row` (both 1-based).
    QRect matrixCell(MatrixCell cell) const;
    /// The outline of the hovered cell: one pixel left of the matrix cell, as wide and as high.
    QRect outline(MatrixCell cell) const;
    /// The x of the rule after the error column.
    int columnRule() const;
    /// The y of the rule under the header.
    int headerRule() const;

    /// The matrix cell of a parameter pair under `point` (client coordinates): nothing outside
    /// the matrix area and past the last row or column.
    std::optional<MatrixCell> cellAt(QPoint point) const;

    /// The size of everything the table draws, for the scroll limits.
    QSize extent() const;

private:
    int matrixLeft(int column) const;
    int matrixWidth() const;

    TableMetrics m_metrics;
    int m_count;
    TableView m_view;
    QRect m_client;
    QRect m_working;
};

/// The scroll position after an arrow: `delta` pixels added to `position`, kept within what the
/// extent leaves beyond the visible size (0 when all is visible).
int ScrolledPosition(int position, int delta, int extent, int visible);

} // namespace orven::fittingui
