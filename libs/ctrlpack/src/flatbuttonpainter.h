// The drawing of a flat button: face, frame of its state, caption figure and focus mark.
#pragma once

class QAbstractButton;
class QPainter;

namespace ctrlpack {

struct FlatButtonLook {
    bool pressed = false;
    bool hovered = false;
    bool focused = false;
};

void paintFlatButton(QPainter &p, const QAbstractButton &button, const FlatButtonLook &look);

} // namespace ctrlpack
