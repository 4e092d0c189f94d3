/*
 * Draws the parameter errors and the correlation matrix and turns mouse movement into hover
 * signals. The setters store what is shown and request a repaint; painting and hit testing then
 * each build a fresh TableLayout from the current table, view, size and scroll position, so both
 * use the same geometry. The table data is only pointed to, never copied or changed here. Each
 * change of the hovered cell passes through hover(), which repaints and emits the signals, except
 * that a new table or view clears the cell silently.
 */
#include "fitting/ui/statisticstable.h"

#include "fitting/stattexts.h"
#include "fitting/ui/accessibleroles.h"
#include "fitting/ui/sunkenframe.h"
#include "spectra/numbers.h"

#include "guiresources.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <cstdlib>

namespace orven::fittingui {
namespace {

constexpr int SidewaysGap = 8; // from the δ to the name
constexpr int NumberIndent = 3;
const QColor Outline(0, 200, 0);

// The square of a coefficient in the short view: red for positive, blue for the others, as
// deep as the coefficient is large; white when it is undefined.
QColor squareColour(const CurvatureCell &cell) {
    // The channel grows with the size of the coefficient: 0.5 gives lround(127.5) = 128, thus
    // QColor(128, 0, 0), and -1 gives QColor(0, 0, 255). A coefficient of 0 is black, while white
    // is kept for undefined cells. The cap at 1.0 keeps rounding noise above 1 from leaving the
    // range of a colour channel.
    if (!cell.defined)
        return Qt::white;
    const int s = static_cast<int>(std::lround(std::min(1.0, std::fabs(cell.correlation)) * 255));
    return cell.correlation > 0 ? QColor(s, 0, 0) : QColor(0, 0, s);
}

} // namespace

StatisticsTable::StatisticsTable(const GuiResources &resources, QWidget *parent)
    : QWidget(parent), m_resources(resources),
      m_metrics(MeasureTable(QFontMetrics(resources.NormalFont))), m_menu(new QMenu(this)) {
    // The initializer of the static runs only for the first table made, so the role is registered
    // once however often the dialog is opened.
    static const bool registered =
        (RegisterAccessibleRole("orven::fittingui::StatisticsTable", QAccessible::Table), true);
    (void)registered;
    // Without tracking, Qt sends move events only while a button is held, and the hover readout
    // would not follow the free mouse.
    setMouseTracking(true);
    setFont(resources.NormalFont);
    setAccessibleName(QStringLiteral("parameter errors and correlations"));
    QAction *copy = m_menu->addAction(QStringLiteral("Copy deltas"));
    connect(copy, &QAction::triggered, this, &StatisticsTable::copyDeltasRequested);
}

// Keeps the pointer itself, so the caller must pass nullptr or another table before the old one
// goes away. The hovered cell is dropped because the new table may have fewer parameters.
void StatisticsTable::setTable(const CurvatureTable *table) {
    m_table = table;
    m_hovered.reset();
    describe();
    update();
}

// The same point lies in a different cell once the column width changes, so the hovered cell is
// forgotten until the next mouse move.
void StatisticsTable::setView(TableView view) {
    m_view = view;
    m_hovered.reset();
    update();
}

// The kind changes the numbers but not the geometry, so the hovered cell can stay; the accessible
// text contains the errors and has to be rebuilt.
void StatisticsTable::setErrorKind(ErrorKind kind) {
    m_kind = kind;
    describe();
    update();
}

TableLayout StatisticsTable::layout() const {
    return TableLayout(m_metrics, m_table ? m_table->count() : 0, m_view, rect(), m_scroll);
}

void StatisticsTable::scrollBy(int dx, int dy) {
    const QSize extent = layout().extent();
    const QPoint moved(ScrolledPosition(m_scroll.x(), dx, extent.width(), width()),
                       ScrolledPosition(m_scroll.y(), dy, extent.height(), height()));
    if (moved == m_scroll)
        return;
    m_scroll = moved;
    update();
}

void StatisticsTable::resetScroll() {
    m_scroll = {};
    update();
}

void StatisticsTable::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    DrawSunkenFrame(painter, rect(), palette());
    // The frame is drawn before this clip, which then protects its left and right pixel columns
    // from scrolled content.
    painter.setClipRect(rect().adjusted(1, 0, -1, 0));
    const TableLayout l = layout();
    const QRect w = l.working();
    const QColor highlight = palette().color(QPalette::Light),
                 shadow = palette().color(QPalette::Dark);
    // The rules under the header and after the error column.
    const int ruleY = l.headerRule(), ruleX = l.columnRule();
    painter.fillRect(QRect(QPoint(w.left() + 1, ruleY), QPoint(width() - 2, ruleY)), highlight);
    painter.fillRect(QRect(QPoint(w.left() + 1, ruleY + 1), QPoint(width() - 2, ruleY + 1)),
                     shadow);
    painter.fillRect(QRect(QPoint(ruleX, w.top() + 1), QPoint(ruleX, height() - 1)), highlight);
    painter.fillRect(QRect(QPoint(ruleX + 1, w.top() + 1), QPoint(ruleX + 1, ruleY)), shadow);
    // The vertical shadow is drawn in two pieces that leave out row ruleY + 1, where the
    // horizontal shadow already lies.
    painter.fillRect(QRect(QPoint(ruleX + 1, ruleY + 2), QPoint(ruleX + 1, height() - 1)), shadow);

    painter.setPen(Qt::black);
    painter.setFont(m_resources.NormalFont);
    painter.drawText(QRect(w.left() + 2, w.top(), ruleX - w.left() - 2, m_metrics.rowHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("click right mouse"));
    // Without a table the frame, the rules and the hint are still drawn; the two calls below
    // dereference m_table and rely on this return.
    if (!m_table)
        return;
    paintRows(painter, l);
    paintMatrix(painter, l);
    if (m_hovered && underMouse()) {
        painter.setPen(QPen(Outline, 1));
        painter.setBrush(Qt::NoBrush);
        // A rectangle drawn with a one-pixel pen covers one pixel more than its width and height,
        // so it is shrunk by one to stay within the outline.
        painter.drawRect(l.outline(*m_hovered).adjusted(0, 0, -1, -1));
    }
}

void StatisticsTable::paintRows(QPainter &painter, const TableLayout &l) const {
    const QFontMetrics symbol(m_resources.SymbolFont);
    const int nameIndent = std::max(SidewaysGap, symbol.horizontalAdvance(QStringLiteral("δ")) + 1);
    for (int k = 0; k < m_table->count(); ++k) {
        // Table entries count from 1, the layout's parameter rows from 0.
        const StatisticsEntry &e = m_table->entry(k + 1);
        const QRect name = l.nameCell(k);
        painter.setPen(Qt::black);
        painter.setFont(m_resources.SymbolFont);
        painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("δ"));
        painter.setFont(m_resources.NormalFont);
        painter.drawText(name.adjusted(nameIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromStdString(e.name + "="));
        const double error = e.error(m_kind);
        // An error that could not be formed is a "0" in white.
        painter.setPen(error > 0 ? Qt::black : Qt::white);
        painter.drawText(l.errorCell(k), Qt::AlignLeft | Qt::AlignVCenter,
                         error > 0 ? QString::fromStdString(ScientificText(error, 12))
                                   : QStringLiteral("0"));
        painter.setPen(Qt::black);
        painter.drawText(l.headerCell(k), Qt::AlignCenter, QString::fromStdString(e.name));
    }
}

void StatisticsTable::paintMatrix(QPainter &painter, const TableLayout &l) const {
    const int n = m_table->count();
    // Measured in the painter's current font, so the normal font has to be set before this is
    // called; paintEvent() and paintRows() leave it so.
    const int minusWidth = painter.fontMetrics().horizontalAdvance(QLatin1Char('-'));
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            const CurvatureCell &cell = m_table->cell(i, j);
            const QRect r = l.matrixCell({i, j});
            if (m_view == TableView::Short) {
                // One pixel is left free at the top and at the right, which separates neighbouring
                // squares.
                painter.fillRect(r.adjusted(0, 1, -1, 0), squareColour(cell));
                continue;
            }
            if (!cell.defined) {
                painter.setPen(Qt::white);
                painter.drawText(r, Qt::AlignCenter, QStringLiteral("-----"));
                continue;
            }
            // Positive numbers start one minus sign further right, so that the digits of all
            // coefficients line up.
            const QString text = QString::fromStdString(ScientificText(cell.correlation, 12));
            const int indent = NumberIndent + (text.startsWith(QLatin1Char('-')) ? 0 : minusWidth);
            painter.setPen(Qt::black);
            painter.drawText(r.adjusted(indent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        }
}

void StatisticsTable::mouseMoveEvent(QMouseEvent *event) {
    hover(layout().cellAt(event->position().toPoint()));
}

void StatisticsTable::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::RightButton)
        m_menu->popup(event->globalPosition().toPoint());
    else
        QWidget::mousePressEvent(event);
}

void StatisticsTable::contextMenuEvent(QContextMenuEvent *event) {
    // The menu key; a right click has opened the menu already.
    if (event->reason() == QContextMenuEvent::Keyboard)
        m_menu->popup(mapToGlobal(rect().center()));
}

// No move event arrives once the mouse is outside the widget, so the outline and the readout are
// cleared here.
void StatisticsTable::leaveEvent(QEvent *) {
    hover(std::nullopt);
}

// Returns early while the mouse stays in one cell, so listeners get one signal per change and the
// widget is not repainted at every move.
void StatisticsTable::hover(std::optional<MatrixCell> cell) {
    if (cell == m_hovered)
        return;
    m_hovered = cell;
    update();
    if (cell)
        emit cellHovered(cell->column, cell->row);
    else
        emit hoverLeft();
}

// Builds the text for assistive tools from the table and the error kind, which is why both setters
// call it. Without a table the text is empty.
void StatisticsTable::describe() {
    QStringList rows;
    if (m_table)
        for (const StatisticsEntry &e : m_table->entries())
            rows << QString::fromStdString(e.name + " ± " + ErrorText(e.error(m_kind)));
    setAccessibleDescription(rows.join(QStringLiteral(", ")));
}

} // namespace orven::fittingui
