/*
 * Strokes the band's border between a save and a restore, so the caller's pen and brush come back
 * unchanged.
 */
#include "bandoutline.h"

#include <QPainter>

#include <algorithm>

namespace orven::graph {

void paintBandOutline(QPainter &painter, const Band &band) {
    painter.save();
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // A 1-pixel pen paints one pixel past the size given: left 5 and right 15 give width 9,
    // covering pixels 5 … 14.
    painter.drawRect(
        QRect(band.left, band.top, std::max(0, band.width() - 1), std::max(0, band.height() - 1)));
    painter.restore();
}

} // namespace orven::graph
