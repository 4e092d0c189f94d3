#include "arrowbutton.h"

#include "arrowimages.h"
#include "pixellines.h"
#include "reliefcolours.h"

#include <QPainter>

namespace ctrlpack {
namespace {

// Auto-repeat: the first repeat after 8 ticks of 55 ms, then one per tick.
constexpr int RepeatDelayMs = 440;
constexpr int RepeatIntervalMs = 55;

// Which part of which arrow image an arrow shows, and how it is placed in the button.
struct Picture {
    const ArrowImage *image;
    QRect source;
    int disabledShift; ///< columns to the disabled copy
    int centringBias;  ///< the big vertical pictures sit one pixel right of centre
};

bool pointsForward(int arrow) {
    return arrow == 1 || arrow == 3;
}

Picture pictureFor(int arrow, bool horizontal, bool big) {
    const bool forward = pointsForward(arrow);
    if (!big) {
        if (horizontal)
            return {&smallArrows(), forward ? QRect(1, 0, 2, 3) : QRect(0, 0, 2, 3), 3, 0};
        return {&smallArrows(), forward ? QRect(0, 0, 3, 2) : QRect(0, 1, 3, 2), 3, 0};
    }
    if (horizontal)
        return {&horizontalArrows(), forward ? QRect(5, 0, 5, 8) : QRect(0, 0, 5, 8), 10, 0};
    return {&verticalArrows(), forward ? QRect(0, 0, 8, 5) : QRect(0, 5, 8, 4), 8, 1};
}

// The bar of arrows 3 and 4 beside the picture at `at`.
void drawBar(QPainter &p, int arrow, bool horizontal, QPoint at, const QColor &colour) {
    const int x = at.x(), y = at.y();
    if (horizontal) {
        const int bx = arrow == 3 ? x + 4 : x - 1;
        polyline(p, {{bx, y}, {bx, y + 7}}, colour);
    } else {
        const int by = arrow == 3 ? y - 1 : y + 4;
        polyline(p, {{x, by}, {x + 7, by}}, colour);
    }
}

} // namespace

ArrowButton::ArrowButton(int arrow, QWidget *parent) : QAbstractButton(parent), m_arrow(arrow) {
    setFocusPolicy(Qt::NoFocus);
    setAutoRepeat(true);
    setAutoRepeatDelay(RepeatDelayMs);
    setAutoRepeatInterval(RepeatIntervalMs);
}

void ArrowButton::setShape(bool horizontal, bool alwaysBig) {
    m_horizontal = horizontal;
    m_alwaysBig = alwaysBig;
    update();
}

QString ArrowButton::directionName() const {
    const bool forward = pointsForward(m_arrow);
    QString name = m_horizontal ? (forward ? QStringLiteral("Right") : QStringLiteral("Left"))
                                : (forward ? QStringLiteral("Up") : QStringLiteral("Down"));
    if (m_arrow >= 3)
        name += QStringLiteral(" to the end");
    return name;
}

void ArrowButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const ReliefColours colours = reliefColours(*this);
    const bool pressed = isDown() && isEnabled();

    // A raised button has a light top-left edge and a shadow bottom-right; a pressed one only a
    // shadow top-left edge, and its picture moves one pixel right and down.
    if (pressed) {
        p.fillRect(rect(), colours.shadow);
        p.fillRect(rect().adjusted(1, 1, 0, 0), colours.face);
    } else {
        p.fillRect(rect(), colours.highlight);
        p.fillRect(rect().adjusted(1, 1, 0, 0), colours.shadow);
        p.fillRect(rect().adjusted(1, 1, -1, -1), colours.face);
    }
    const Edges r{1, 1, width() - 1, height() - 1};
    const int shift = pressed ? 1 : 0;

    const int w = r.r - r.l, h = r.b - r.t;
    const bool big = m_alwaysBig || (m_horizontal ? w > 4 && h > 7 : w > 7 && h > 4);
    Picture picture = pictureFor(m_arrow, m_horizontal, big);
    if (!isEnabled())
        picture.source.translate(picture.disabledShift, 0);
    const QSize size = picture.source.size();
    const QPoint at(shift + (r.l + r.r - size.width()) / 2 + picture.centringBias,
                    shift + (r.t + r.b - size.height()) / 2);
    picture.image->draw(p, picture.source, at, colours);

    if (m_arrow >= 3)
        drawBar(p, m_arrow, m_horizontal, at, isEnabled() ? QColor(Qt::black) : colours.shadow);
}

} // namespace ctrlpack
