// A passive 3-D rectangle, sunken or raised, single or double, drawn around groups of controls
// or used as a separator line. It never takes input: the controls under it get their clicks.
#pragma once

#include <QWidget>

// The class lives outside the library's namespace: its Qt class name is the window class name
// that forms and the form editor use.
class ReliefFrame : public QWidget {
    Q_OBJECT
    /// The frame's style bits (see StyleBit).
    Q_PROPERTY(int styleBits READ styleBits WRITE setStyleBits)
    /// For a double frame, the gap between its rectangles in its first two characters.
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    enum StyleBit {
        Concave = 0x1, ///< sunken, else raised
        Simple = 0x2,  ///< one rectangle, else two
    };

    explicit ReliefFrame(QWidget *parent = nullptr);

    int styleBits() const { return m_bits; }
    void setStyleBits(int bits);
    QString text() const { return m_text; }
    void setText(const QString &text);

    /// The gap between the outer and the inner rectangle of a double frame.
    int gap() const;

signals:
    /// Never emitted: every control of the library offers it to the command dispatcher.
    void notify(int code);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_bits = 0;
    QString m_text;
};
