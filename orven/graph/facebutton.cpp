/*
 * Paints a push button by hand in two steps: the face and its one-pixel edges first, then the
 * caption inside the rectangle that the face drawing returns, so the look and the caption's
 * position are decided together.
 */
#include "facebutton.h"

#include <QFontMetrics>
#include <QPainter>

#include <initializer_list>

namespace orven::graph {
namespace {

// A line from `from` up to, not including, `to` (horizontal or vertical), as a pen moved from
// point to point leaves it.
void lineTo(QPainter &painter, QPoint &from, QPoint to) {
    if (from != to) {
        // The step is one pixel towards `to`; drawLine paints both its ends, so from (0,9) to
        // (0,0) it stops at (0,1).
        QPoint step((to.x() > from.x()) - (to.x() < from.x()),
                    (to.y() > from.y()) - (to.y() < from.y()));
        painter.drawLine(from, to - step);
    }
    from = to;
}

void polyline(QPainter &painter, QColor colour, std::initializer_list<QPoint> points) {
    painter.setPen(QPen(colour, 1));
    // The list must not be empty; its first point draws nothing and its last stays unpainted.
    QPoint at = *points.begin();
    for (QPoint p : points)
        lineTo(painter, at, p);
}

} // namespace

QString controlName(int id) {
    return QStringLiteral("id%1").arg(id);
}

QRect drawButtonFace(QPainter &painter, const QRect &r, bool sunken, const QPalette &palette) {
    // Edges as a rectangle's edges: right and bottom lie just outside.
    const int L = r.left(), T = r.top(), R = r.left() + r.width(), B = r.top() + r.height();
    const QColor shadow = palette.color(QPalette::Dark), highlight = palette.color(QPalette::Light);
    painter.save();
    if (sunken) {
        painter.fillRect(r, palette.color(QPalette::Window));
        polyline(painter, Qt::black, {{L, B - 1}, {L, T}, {R, T}});
        polyline(painter, shadow, {{R - 1, T + 1}, {L + 1, T + 1}, {L + 1, B}});
        // Must come last: it overpaints the ends of the black and shadow lines in the right column
        // and bottom row.
        polyline(painter, highlight, {{R - 1, T}, {R - 1, B - 1}, {L, B - 1}});
    } else {
        painter.fillRect(r, palette.color(QPalette::Button));
        polyline(painter, highlight, {{L, B - 1}, {L, T}, {R - 1, T}});
        // Repaints the bottom left corner; the top right pixel keeps the face colour.
        polyline(painter, shadow, {{L, B - 1}, {R - 1, B - 1}, {R - 1, T}});
    }
    painter.restore();
    // A raised caption sits one pixel up and left, so it seems to move when the button sinks.
    return sunken ? r : r.translated(-1, -1);
}

FaceButton::FaceButton(int id, const QString &caption, QWidget *parent) : QAbstractButton(parent) {
    setObjectName(controlName(id));
    setText(caption);
}

QSize FaceButton::sizeHint() const {
    QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance(text()) + 10, metrics.height() + 6};
}

void FaceButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    QRect caption = drawButtonFace(painter, rect(), sunkenLook(), palette());
    painter.setPen(captionColour());
    painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, text());
}

QColor FaceButton::captionColour() const {
    // Naming the group keeps an enabled caption in its active colour even in an inactive window.
    return palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                           QPalette::WindowText);
}

} // namespace orven::graph
