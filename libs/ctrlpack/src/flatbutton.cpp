/*
 * Turns mouse, focus and key events into the state of a flat button and leaves its drawing to
 * paintFlatButton. Mouse presses are handled by QAbstractButton, while the click keys are handled
 * here. Both ways end in the clicked signal, which the constructor forwards as notify(0).
 */
#include "flatbutton.h"

#include "flatbuttonpainter.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

bool isClickKey(int key) {
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

using ctrlpack::FlatButtonLook;
using ctrlpack::paintFlatButton;

FlatButton::FlatButton(QWidget *parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, [this] { emit notify(0); });
}

QSize FlatButton::sizeHint() const {
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(text()) + 8, fm.height() + 6};
}

void FlatButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    FlatButtonLook look;
    look.pressed = isDown();
    // m_hovered keeps following the mouse while the button is disabled, so the raised look returns
    // at once when it is enabled under the pointer.
    look.hovered = m_hovered && isEnabled();
    look.focused = hasFocus();
    paintFlatButton(p, *this, look);
}

void FlatButton::enterEvent(QEnterEvent *event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void FlatButton::leaveEvent(QEvent *event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// Space and Enter click at once, without the pressed look; a held key clicks only once.
void FlatButton::keyPressEvent(QKeyEvent *event) {
    if (!isClickKey(event->key())) {
        QAbstractButton::keyPressEvent(event);
        return;
    }
    // Repeats are accepted without a click, so they do not travel on to the parent.
    if (!event->isAutoRepeat())
        click();
    event->accept();
}

// The click already happened on the press, so the release is only consumed.
void FlatButton::keyReleaseEvent(QKeyEvent *event) {
    if (isClickKey(event->key()))
        event->accept();
    else
        QAbstractButton::keyReleaseEvent(event);
}
