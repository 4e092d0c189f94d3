// What the fuzz targets of the core share: a scratch directory for the files an input becomes,
// the modules bound as the program binds them, message boxes answered without a word, and the
// stop at a broken promise.
#pragma once

#include "scratch.h"

namespace fuzzing {

/// Binds splines, linalg, exprcalc and dataread from the build's module directory for the whole
/// run and answers every message box with its default button, silently. Aborts when the
/// modules cannot be bound: a run without them would test nothing.
void PrepareCore();

/// Ends the run as a finding when `holds` is false, naming the promise that was broken.
void Expect(bool holds, const char *promise);

} // namespace fuzzing
