/*
 * Splits the widget among four child arrow buttons and forwards their clicks as notify with the
 * arrow's number. The children are created once; a style change or resize only recomputes their
 * shape, place and visibility in layOutArrows, which asks arrowRect about each.
 */
#include "scrollbuttons.h"

#include "arrowbutton.h"

#include <optional>

using ctrlpack::ArrowButton;

namespace {

// The place of `arrow` in a control of size (cx, cy); none when the style leaves it out.
std::optional<QRect> arrowRect(int arrow, int bits, int cx, int cy) {
    const bool three = bits & ScrollButtons::WithArrow3, four = bits & ScrollButtons::WithArrow4;
    if (bits & ScrollButtons::Horizontal) {
        // Arrows 1 and 3 share the right half, 2 and 4 the left. The upper one takes the odd
        // pixel: height 21 with arrow 3 gives 11 and 10 rows.
        const int w = cx / 2;
        switch (arrow) {
        case 1:
            return QRect(w, 0, w, three ? cy - cy / 2 : cy);
        case 3:
            return three ? QRect(w, cy - cy / 2, w, cy / 2) : std::optional<QRect>();
        case 2:
            return QRect(0, 0, w, four ? cy - cy / 2 : cy);
        default:
            return four ? QRect(0, cy - cy / 2, w, cy / 2) : std::optional<QRect>();
        }
    }
    const int h = cy / 2;
    switch (arrow) {
    case 1:
        return QRect(0, 0, three ? cx - cx / 2 : cx, h);
    case 3:
        return three ? QRect(cx - cx / 2, 0, cx / 2, h) : std::optional<QRect>();
    case 2:
        return QRect(0, h, four ? cx - cx / 2 : cx, h);
    default:
        return four ? QRect(cx - cx / 2, h, cx / 2, h) : std::optional<QRect>();
    }
}

} // namespace

ScrollButtons::ScrollButtons(QWidget *parent) : QWidget(parent) {
    for (int k = 1; k <= 4; ++k) {
        auto *arrow = new ArrowButton(k, this);
        // k is captured by value because the loop variable is gone when a click arrives.
        connect(arrow, &QAbstractButton::clicked, this, [this, k] { emit notify(k); });
        m_arrows[k - 1] = arrow;
    }
    // Must follow the loop, since the layout dereferences all four pointers.
    layOutArrows();
}

void ScrollButtons::setStyleBits(int bits) {
    m_bits = bits & 0xFFFF;
    layOutArrows();
}

void ScrollButtons::resizeEvent(QResizeEvent *) {
    layOutArrows();
}

void ScrollButtons::layOutArrows() {
    const bool horizontal = m_bits & Horizontal;
    const bool alwaysBig = m_bits & (WithArrow3 | WithArrow4);
    for (ArrowButton *arrow : m_arrows) {
        const std::optional<QRect> place = arrowRect(arrow->arrow(), m_bits, width(), height());
        arrow->setShape(horizontal, alwaysBig);
        // An arrow the style leaves out keeps its old geometry and is only hidden.
        if (place)
            arrow->setGeometry(*place);
        arrow->setVisible(place.has_value());
    }
}
