/*
 * Polls for a stop request before reporting progress, so a step that is refused sends no report.
 */
#include "step_gate.h"

#include "platform/progress.h"

namespace linalg {

bool continueStep(Window window, int done, int total) {
    if (!window)
        return true;
    if (platform::StopRequested(window))
        return false;
    platform::ReportProgress(window, platform::ProgressInverting, done, total);
    return true;
}

} // namespace linalg
