#include "tabdrawing.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPolygon>

namespace leafhead {
namespace {

// Titles longer than this were never meant to fit on a tab.
constexpr int kMaxTitleLength = 30;

void drawPolyline(QPainter &p, const QColor &colour, int width, const QPolygon &points) {
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPolyline(points);
}

} // namespace

void drawTab(QPainter &p, const QRect &r, const QPalette &palette, const QFont &font,
             const QString &text, bool current) {
    // Right and bottom lie just outside the tab, as the outline's open lower ends reach them.
    const int left = r.left(), top = r.top();
    const int right = left + r.width(), bottom = top + r.height();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(r, palette.button());

    drawPolyline(
        p, palette.light().color(), 2,
        QPolygon(
            {{left + 2, bottom}, {left + 2, top + 5}, {left + 5, top + 2}, {right - 6, top + 2}}));
    drawPolyline(p, palette.dark().color(), 2,
                 QPolygon({{right - 3, bottom}, {right - 3, top + 4}, {right - 5, top + 2}}));
    drawPolyline(p, Qt::black, 1,
                 QPolygon({{left, bottom},
                           {left, top + 5},
                           {left + 5, top},
                           {right - 6, top},
                           {right - 2, top + 4},
                           {right - 2, bottom}}));

    // The face inside the relief; its lower corners lie below the tab, so only the upper ones
    // are rounded. The current tab keeps more of its relief.
    const int k = current ? 2 : 1;
    QPainterPath face;
    face.addRoundedRect(
        QRectF(left + 2 * k, top + 2 * k, right - 3 * k - 1 - left, bottom + 6 - top - 2 * k), 5,
        5);
    p.fillPath(face, palette.button());

    QFont titleFont = font;
    titleFont.setBold(current);
    p.setFont(titleFont);
    p.setPen(palette.buttonText().color());
    const int centre = (top + bottom) / 2, h = QFontMetrics(titleFont).height();
    const QRect textBox(QPoint(left, centre - h / 3 - 2),
                        QPoint(right - 1, centre + 2 * (h / 3) - 1));
    p.drawText(textBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic,
               text.left(kMaxTitleLength));
    p.restore();
}

} // namespace leafhead
