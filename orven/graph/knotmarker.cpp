/*
 * Draws a knot marker as two filled squares around one pixel; the black one must come first, as
 * the coloured one leaves only its one-pixel rim visible.
 */
#include "knotmarker.h"

#include <QPainter>

namespace orven::graph {

QRect squareAt(QPoint centre, int side) {
    const int before = (side - 1) / 2;
    return QRect(centre.x() - before, centre.y() - before, side, side);
}

void drawKnotMarker(QPainter &painter, QPoint centre, int baseLineWidth, bool glued) {
    painter.fillRect(squareAt(centre, baseLineWidth + 4), Qt::black);
    painter.fillRect(squareAt(centre, baseLineWidth + 2),
                     glued ? QColor(255, 0, 0) : QColor(0, 255, 0));
}

} // namespace orven::graph
