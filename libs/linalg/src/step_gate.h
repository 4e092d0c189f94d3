// The abort test and progress report that long computations make before each outer step.
#pragma once

#include "platform/window.h"

namespace linalg {

/// With a window: false when the user asked to stop; otherwise reports `done` of `total` to the
/// window and returns true. Without a window nothing is looked at or sent.
bool continueStep(Window window, int done, int total);

} // namespace linalg
