// One arrow of a scroll-buttons control: an owner-painted button that repeats while held.
#pragma once

#include <QAbstractButton>

namespace ctrlpack {

class ArrowButton : public QAbstractButton {
    Q_OBJECT
public:
    /// Arrow 1: up (right when horizontal); 2: down (left); 3 and 4: as 1 and 2, to the end.
    ArrowButton(int arrow, QWidget *parent);

    int arrow() const { return m_arrow; }
    /// `alwaysBig`: the control has three or four arrows, which always get the big pictures.
    void setShape(bool horizontal, bool alwaysBig);
    /// "Up", "Down to the end", "Left", … as a person names the arrow.
    QString directionName() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_arrow;
    bool m_horizontal = false;
    bool m_alwaysBig = false;
};

} // namespace ctrlpack
