// Two to four arrow buttons beside an edit box that tell their owner to step its value,
// repeating while an arrow is held.
#pragma once

#include <QWidget>

#include <array>

namespace ctrlpack {
class ArrowButton;
}

// The class lives outside the library's namespace: its Qt class name is the window class name
// that forms and the form editor use.
class ScrollButtons : public QWidget {
    Q_OBJECT
    /// The control's own style bits (see StyleBit). Disabling and tab stops are the widget's
    /// enabled and focusPolicy properties.
    Q_PROPERTY(int styleBits READ styleBits WRITE setStyleBits)
public:
    enum StyleBit {
        Horizontal = 0x1,   ///< arrows left and right, else up and down
        VerticalMark = 0x2, ///< written by form editors for vertical controls; no effect
        WithArrow4 = 0x4,   ///< adds arrow 4 (as 2, to the end)
        WithArrow3 = 0x8,   ///< adds arrow 3 (as 1, to the end)
    };

    explicit ScrollButtons(QWidget *parent = nullptr);

    int styleBits() const { return m_bits; }
    void setStyleBits(int bits);

    /// The arrows 1 to 4; those the style leaves out are hidden.
    const std::array<ctrlpack::ArrowButton *, 4> &arrows() const { return m_arrows; }

signals:
    /// The arrow (1 to 4) for every click and for every repeat while it is held.
    void notify(int code);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOutArrows();

    int m_bits = 0;
    std::array<ctrlpack::ArrowButton *, 4> m_arrows{};
};
