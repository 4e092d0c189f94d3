// The colours of every 3-D look of the controls, taken from the widget's palette so that the
// controls follow the desktop.
#pragma once

#include <QPalette>
#include <QWidget>

namespace ctrlpack {

struct ReliefColours {
    QColor face, highlight, shadow;
};

inline ReliefColours reliefColours(const QWidget &w) {
    const QPalette &pal = w.palette();
    return {pal.color(QPalette::Button), pal.color(QPalette::Light), pal.color(QPalette::Dark)};
}

} // namespace ctrlpack
