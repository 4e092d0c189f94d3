#include "reliefframe.h"

#include "pixellines.h"
#include "reliefcolours.h"

#include <QPainter>

using ctrlpack::polyline;
using ctrlpack::ReliefColours;
using ctrlpack::reliefColours;

ReliefFrame::ReliefFrame(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void ReliefFrame::setStyleBits(int bits) {
    m_bits = bits & 0xFFFF;
    update();
}

void ReliefFrame::setText(const QString &text) {
    m_text = text;
    update();
}

int ReliefFrame::gap() const {
    bool ok = false;
    const int d = m_text.left(2).trimmed().toInt(&ok);
    return ok ? d : 1;
}

// Each rectangle: its top-left edges in the first colour, its bottom-right edges in the second.
// A concave double frame is a groove, a convex one a ridge.
void ReliefFrame::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const ReliefColours colours = reliefColours(*this);
    const bool concave = m_bits & Concave;
    const QColor first = concave ? colours.shadow : colours.highlight;
    const QColor second = concave ? colours.highlight : colours.shadow;
    const int l = 0, t = 0, r = width(), b = height();

    polyline(p, {{l, b - 1}, {l, t}, {r - 1, t}}, first);
    polyline(p, {{r - 1, t}, {r - 1, b - 1}, {l, b - 1}}, second);
    if (m_bits & Simple)
        return;
    const int d = gap();
    polyline(p, {{l + d, b - d - 1}, {l + d, t + d}, {r - d - 1, t + d}}, second);
    polyline(p, {{r - d - 1, t + d}, {r - d - 1, b - d - 1}, {l + d, b - d - 1}}, first);
}
