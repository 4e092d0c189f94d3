// Progress reports and stop requests of long computations. Both go to the window that started
// the computation; with no window (nullptr) callers neither report nor poll.
#pragma once

#include "platform/window.h"

#include <functional>

namespace platform {

/// Progress codes of the computations.
enum ProgressCode {
    ProgressClear = 0,
    ProgressInverting = 10,
    ProgressMatrix = 11,
    ProgressIntegrating = 12
};

using ProgressSink = std::function<void(Window, int code, int done, int total)>;
using StopPoller = std::function<bool(Window)>;

/// Sends progress `done` of `total` with `code` to `window`; code 0 clears the display.
void ReportProgress(Window window, int code, int done, int total);

/// Lets pending paint events run and reports (and consumes) an Escape key press or left-button
/// press aimed at `window` since the last call. Other keys are consumed and ignored.
bool StopRequested(Window window);

/// Install sinks; an empty function restores the headless default (nothing shown, no stop).
/// Each returns the previous one.
ProgressSink SetProgressSink(ProgressSink sink);
StopPoller SetStopPoller(StopPoller poller);

} // namespace platform
