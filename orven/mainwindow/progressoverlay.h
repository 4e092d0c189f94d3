// The progress of a long computation painted over field 530: the code's text at the left and a
// wavy band from 100 pixels in, whose length follows the steps done. Clicks go through to the
// field below; screen readers know it as a progress bar named by its text and percentage.
#pragma once

#include "progressdisplay.h"

#include <QWidget>

namespace orven::mainwindow {

class ProgressOverlay : public QWidget {
    Q_OBJECT
public:
    /// Covers `field` and follows its size.
    explicit ProgressOverlay(QWidget *field);

    /// Shows `picture`, painted before the call returns so that a computation that reports
    /// between its steps shows every step.
    void display(const ProgressPicture &picture);
    const ProgressPicture &picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintBand(QPainter &painter) const;

    ProgressPicture m_picture;
};

} // namespace orven::mainwindow
