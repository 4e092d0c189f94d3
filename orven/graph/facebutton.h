// The owner-drawn push buttons of the main window: a caption centred on one line on a raised or
// a sunken face.
#pragma once

#include <QAbstractButton>

namespace orven::graph {

/// The object name of the control with identifier `id` ("id<id>").
QString controlName(int id);

class FaceButton : public QAbstractButton {
    Q_OBJECT
public:
    FaceButton(int id, const QString &caption, QWidget *parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override;
    /// Sunken: filled with the window colour and shaded as a pressed key; raised: the button
    /// face, shaded the other way.
    virtual bool sunkenLook() const = 0;
    /// Window text; grey text when disabled.
    virtual QColor captionColour() const;
};

/// Draws the face of a button filling `r` and returns the rectangle its caption is centred in.
QRect drawButtonFace(QPainter &painter, const QRect &r, bool sunken, const QPalette &palette);

} // namespace orven::graph
