// The GUI's implementations of the platform sinks: message boxes as QMessageBox, stop polling
// by an event filter, progress forwarded to the window that owns the computation.
#pragma once

#include "platform/window.h"

#include <functional>

class QWidget;

namespace platform::qt {

inline Window HandleOf(QWidget *w) {
    return reinterpret_cast<Window>(w);
}
inline QWidget *WidgetOf(Window w) {
    return reinterpret_cast<QWidget *>(w);
}

/// Installs the Qt message responder, beeper, stop poller and progress sink. Call once after
/// the QApplication exists. A message responder installed before (by a test) is kept.
void InstallQtSinks();

/// Progress reports of computations owned by `window` go to `handler` (code, done, total).
void SetProgressHandler(QWidget *window, std::function<void(int, int, int)> handler);

} // namespace platform::qt
