// Clicks on one arrow of a control module's ScrollButtons, as a user clicks it.
#pragma once

#include "harness.h"

namespace fittingui_test {

/// The first arrow (up, or right for a horizontal pair) or the second (down, or left).
inline void ClickArrow(QWidget *arrows, bool first) {
    if (!arrows)
        return;
    const bool horizontal = arrows->width() > arrows->height();
    const QPoint at = horizontal ? QPoint(first ? arrows->width() - 3 : 2, arrows->height() / 2)
                                 : QPoint(arrows->width() / 2, first ? 2 : arrows->height() - 3);
    gui_test::click(arrows, at);
}

} // namespace fittingui_test
