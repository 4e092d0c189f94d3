// The table of the statistics dialog (control 700): one row per parameter with its name and its
// error of the chosen kind, and the correlation matrix beside it, as coloured squares (short
// view) or as numbers (full view). The cell under the mouse is outlined; a right click offers
// "Copy deltas".
#pragma once

#include "fitting/curvature.h"
#include "fitting/ui/tablelayout.h"

#include <QWidget>

#include <optional>

class QMenu;
struct GuiResources;

namespace orven::fittingui {

class StatisticsTable : public QWidget {
    Q_OBJECT
public:
    StatisticsTable(const GuiResources &resources, QWidget *parent);

    /// The results shown; nullptr shows the empty table. The table must outlive its showing.
    void setTable(const CurvatureTable *table);
    void setView(TableView view);
    TableView view() const { return m_view; }
    void setErrorKind(ErrorKind kind);

    /// Scrolls by `dx`, `dy` pixels within the table's extent; the view's "short" puts it back
    /// to the start.
    void scrollBy(int dx, int dy);
    void resetScroll();
    QPoint scrollPosition() const { return m_scroll; }

    /// The outlined cell, if any.
    std::optional<MatrixCell> hovered() const { return m_hovered; }
    TableLayout layout() const;

signals:
    /// The mouse moved onto matrix cell (column, row).
    void cellHovered(int column, int row);
    /// The mouse left the matrix cells.
    void hoverLeft();
    /// "Copy deltas" was chosen from the table's menu.
    void copyDeltasRequested();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void leaveEvent(QEvent *) override;

private:
    void paintRows(QPainter &painter, const TableLayout &layout) const;
    void paintMatrix(QPainter &painter, const TableLayout &layout) const;
    void hover(std::optional<MatrixCell> cell);
    void describe();

    const GuiResources &m_resources;
    TableMetrics m_metrics;
    const CurvatureTable *m_table = nullptr;
    TableView m_view = TableView::Short;
    ErrorKind m_kind = ErrorKind::Integrated;
    QPoint m_scroll;
    std::optional<MatrixCell> m_hovered;
    QMenu *m_menu;
};

} // namespace orven::fittingui
