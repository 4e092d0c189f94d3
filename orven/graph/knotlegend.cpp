/*
 * Paints two rows, a marker and its word in each, from geometry that depends on the base line's
 * width. The centres, the text column and the size hint all derive from the marker's side, so one
 * change of width moves them together. Painting uses the same helpers as the size hint, which
 * keeps the drawing inside the size asked for.
 */
#include "knotlegend.h"

#include "curvestyle.h"
#include "facebutton.h"
#include "knotmarker.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace orven::graph {

KnotLegend::KnotLegend(QWidget *parent) : QLabel(parent) {
    setObjectName(controlName(275));
    setAccessibleName(
        QStringLiteral("knot legend: red square, glued knot; green square, free knot"));
}

void KnotLegend::setBaseLineWidth(int width) {
    m_width = std::clamp(width, 1, MaxDrawnWidth);
    // The size hint depends on the width, so the layout has to ask for it again; update() alone
    // would repaint in the old size.
    updateGeometry();
    update();
}

QPoint KnotLegend::gluedCentre() const {
    // Width 1 gives side 5 and the centre (3, 7); the free marker's centre is then (3, 19), 12
    // pixels lower at any width.
    return {markerSide() / 2 + 1, markerSide() / 2 + 5};
}

QPoint KnotLegend::freeCentre() const {
    return {markerSide() / 2 + 1, markerSide() / 2 + 17};
}

int KnotLegend::textLeft() const {
    return 2 * (markerSide() / 2 + 1) + 4;
}

QSize KnotLegend::sizeHint() const {
    QFontMetrics metrics = fontMetrics();
    int text = std::max(metrics.horizontalAdvance(QStringLiteral("glued")),
                        metrics.horizontalAdvance(QStringLiteral("free")));
    // The marker's pixels below its centre, split as squareAt does it: 2 for side 5, 3 for side 6.
    int below = markerSide() - 1 - (markerSide() - 1) / 2;
    return {textLeft() + text + 4,
            std::max(freeCentre().y() + below, freeCentre().y() + metrics.height() / 2) + 2};
}

void KnotLegend::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    // A disabled legend shows its background alone.
    if (!isEnabled())
        return;
    painter.setPen(palette().color(QPalette::WindowText));
    const int lineHeight = fontMetrics().height();
    for (bool glued : {true, false}) {
        QPoint centre = glued ? gluedCentre() : freeCentre();
        drawKnotMarker(painter, centre, m_width, glued);
        painter.drawText(
            QRect(textLeft(), centre.y() - lineHeight / 2, width() - textLeft(), lineHeight),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            glued ? QStringLiteral("glued") : QStringLiteral("free"));
    }
}

} // namespace orven::graph
