/*
 * Shows the map as an image that setPixels and showMap replace whole and paintComputed alters
 * pixel by pixel; paintEvent only copies it inside the frame. Mouse positions go out as signals,
 * and no state is kept for them.
 */
#include "fitting/ui/mapview.h"

#include "fitting/ui/accessibleroles.h"
#include "fitting/ui/mapdrawing.h"
#include "fitting/ui/sunkenframe.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace orven::fittingui {

MapView::MapView(QWidget *parent) : QWidget(parent) {
    static const bool registered =
        (RegisterAccessibleRole("orven::fittingui::MapView", QAccessible::Graphic), true);
    (void)registered;
    // Without tracking, Qt sends move events only while a button is held, and pointed would not
    // follow a free pointer.
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("chi-square map"));
}

void MapView::setPixels(int nx, int ny) {
    // A QImage with a side of zero is null, so each side gets at least one pixel here, even when
    // the control has no inner area.
    m_picture = QImage(std::max(nx, 1), std::max(ny, 1), QImage::Format_RGB32);
    m_picture.fill(Qt::white);
    setFixedSize(nx + 2, ny + 2);
    update();
}

void MapView::showMap(Chi2Map &map, MapMode mode) {
    m_picture = DrawMap(map, mode);
    setAccessibleDescription(map.layer(mode).ready ? QStringLiteral("computed")
                                                   : QStringLiteral("not computed"));
    update();
}

void MapView::paintComputed(int column, int row, int shade) {
    PaintComputedPixel(m_picture, column, row, shade);
}

void MapView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    DrawSunkenFrame(painter, rect(), palette());
    painter.drawImage(QRect(1, 1, width() - 2, height() - 2), m_picture);
}

void MapView::mouseMoveEvent(QMouseEvent *event) {
    const QPoint p = event->position().toPoint();
    // Taking one pixel off each side also makes the coordinates 1-based: a control 102 pixels wide
    // accepts x from 1 to 100.
    if (rect().adjusted(1, 1, -1, -1).contains(p))
        emit pointed(p.x(), p.y());
    else
        emit left();
}

void MapView::leaveEvent(QEvent *) {
    emit left();
}

} // namespace orven::fittingui
