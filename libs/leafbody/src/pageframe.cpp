#include "pageframe.h"

#include <QPainter>
#include <QPalette>
#include <QRegion>

#include <algorithm>
#include <initializer_list>

namespace leafbody {
namespace {

// One-pixel lines along the axes through `points`, the last point left out, so that lines
// meet without drawing a corner twice.
void polyline(QPainter &p, const QColor &colour, std::initializer_list<QPoint> points) {
    const QPoint *from = points.begin();
    for (const QPoint *to = from + 1; to != points.end(); from = to++) {
        if (*from == *to)
            continue;
        const QPoint step((to->x() > from->x()) - (to->x() < from->x()),
                          (to->y() > from->y()) - (to->y() < from->y()));
        const QPoint last = *to - step;
        p.fillRect(QRect(QPoint(std::min(from->x(), last.x()), std::min(from->y(), last.y())),
                         QPoint(std::max(from->x(), last.x()), std::max(from->y(), last.y()))),
                   colour);
    }
}

} // namespace

void drawPageFrame(QPainter &p, QSize size, const QPalette &palette, bool active,
                   std::optional<QRect> currentTab) {
    const int w = size.width(), h = size.height();
    const QColor face = palette.button().color(), highlight = palette.light().color(),
                 shadow = palette.dark().color();
    p.save();
    // The band of the top lines is cleared, so that a gap that moved elsewhere leaves no trace
    // and the gap itself shows the face colour of the tab above it.
    p.fillRect(0, 1, w, 3, face);

    int tabLeft = 0, tabRight = 0;
    bool tabReachesPage = false;
    if (currentTab) {
        tabLeft = currentTab->left();
        tabRight = currentTab->left() + currentTab->width();
        const int tabBottom = currentTab->top() + currentTab->height();
        const QRect gap(QPoint(tabLeft + 3, tabBottom - 2), QPoint(tabRight - 5, tabBottom + 5));
        p.setClipRegion(QRegion(0, 0, w, h).subtracted(QRegion(gap)));
        tabReachesPage = 1 - tabBottom < 5;
    }

    polyline(p, Qt::black, {{0, 1}, {w - 1, 1}, {w - 1, h - 1}, {0, h - 1}, {0, 1}});

    polyline(p, highlight, {{1, h - 2}, {1, 2}, {w - 2, 2}});
    if (active)
        polyline(p, highlight, {{2, h - 3}, {2, 3}, {w - 3, 3}});
    // The tab's relief runs on into the page's.
    if (tabReachesPage) {
        polyline(p, highlight, {{tabLeft + 2, 3}, {tabLeft + 2, 0}});
        polyline(p, highlight, {{tabLeft + 1, 3}, {tabLeft + 1, 0}});
    }

    polyline(p, shadow, {{2, h - 2}, {w - 2, h - 2}, {w - 2, 1}});
    if (active)
        polyline(p, shadow, {{3, h - 3}, {w - 3, h - 3}, {w - 3, 2}});
    if (tabReachesPage) {
        polyline(p, shadow, {{tabRight - 3, 2}, {tabRight - 3, 0}});
        polyline(p, shadow, {{tabRight - 4, 3}, {tabRight - 4, 0}});
    }
    p.restore();
}

} // namespace leafbody
