/*
 * Draws and measures the entries of a file dialog's list by hand. paint and sizeHint share the
 * column positions of sizeColumn and timeColumn, which read the dialog's FileListLook through a
 * reference: a wider name column or the seconds switch takes effect at the next paint, and the
 * look must outlive the delegate. An entry is treated as a file when it has SizeRole data;
 * otherwise it gets its name alone.
 */
#include "spectra/ui/filelistdelegate.h"

#include "spectra/dirlisting.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace {

constexpr int Inset = 1; // pixels between an entry's edge and its contents

} // namespace

// With a name column of 120 and an average character width of 7, the size starts at 130 and the
// time at 200, or at 193 with seconds.
int FileListDelegate::timeColumn(int averageWidth) const {
    // With seconds the time is one character longer and starts one character earlier.
    return sizeColumn() + averageWidth * (m_look.showSeconds ? 9 : 10);
}

void FileListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const {
    painter->save();
    const QPalette &palette = option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
    QColor text = selected ? palette.color(QPalette::HighlightedText)
                           : index.data(Qt::ForegroundRole).value<QColor>();
    // An entry that carries no foreground role gives an invalid colour here.
    if (!text.isValid())
        text = palette.color(QPalette::Text);
    painter->setPen(text);
    painter->setFont(option.font);

    const QRect area = option.rect.adjusted(Inset, Inset, -Inset, -Inset);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    painter->drawText(area, flags, QLatin1Char(' ') + index.data(Qt::DisplayRole).toString());
    const QVariant size = index.data(SizeRole);
    if (size.isValid()) {
        const int average = option.fontMetrics.averageCharWidth();
        painter->drawText(area.adjusted(sizeColumn(), 0, 0, 0), flags,
                          QString::number(size.toULongLong()));
        const std::string time =
            orven::FileTimeText(index.data(TimeRole).toLongLong(), m_look.showSeconds);
        painter->drawText(area.adjusted(timeColumn(average), 0, 0, 0), flags,
                          QString::fromStdString(time));
    }
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // This copies the base part of the option, such as state, rectangle and palette; the
        // background colour belongs to QStyleOptionFocusRect and is set separately.
        focus.QStyleOption::operator=(option);
        focus.backgroundColor =
            selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base);
        QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
    }
    painter->restore();
}

QSize FileListDelegate::sizeHint(const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const {
    const int height = std::max(m_lineHeight, option.fontMetrics.height()) + 2 * Inset;
    int width = option.fontMetrics.horizontalAdvance(QLatin1Char(' ') +
                                                     index.data(Qt::DisplayRole).toString());
    // The sample text includes seconds, so the row has room for them even while they are hidden.
    if (index.data(SizeRole).isValid())
        width = timeColumn(option.fontMetrics.averageCharWidth()) +
                option.fontMetrics.horizontalAdvance(QStringLiteral("00.00.00  00:00:00"));
    return {width + 2 * Inset, height};
}
