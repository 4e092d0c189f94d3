/*
 * Draws the border as four filled strips, one pixel thick, that lie inside the rectangle.
 */
#include "fitting/ui/sunkenframe.h"

#include <QPainter>
#include <QPalette>

namespace orven::fittingui {

void DrawSunkenFrame(QPainter &painter, const QRect &r, const QPalette &palette) {
    const QColor shadow = palette.color(QPalette::Dark), highlight = palette.color(QPalette::Light);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), shadow);
    painter.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), shadow);
    // Stops one pixel short of the bottom strip, which fills the bottom-right corner; the top
    // strip likewise leaves the top-right corner to this one.
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height() - 1), highlight);
    painter.fillRect(QRect(r.left() + 1, r.bottom(), r.width() - 1, 1), highlight);
}

} // namespace orven::fittingui
