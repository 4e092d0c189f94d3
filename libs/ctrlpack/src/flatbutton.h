// A push button that looks flat until the mouse is over it, raised while hovered and sunken
// while pressed. Its caption is a small drawing language (see flatcaption.h).
#pragma once

#include <QAbstractButton>

// The class lives outside the library's namespace: its Qt class name is the window class name
// that forms and the form editor use.
class FlatButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit FlatButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    bool isHovered() const { return m_hovered; }

signals:
    /// Code 0 once per click, for the program's command dispatcher.
    void notify(int code);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    bool m_hovered = false;
};
