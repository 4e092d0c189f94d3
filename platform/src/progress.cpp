/*
 * Lets running work report progress and ask whether to stop through two replaceable functions. A
 * null window or an absent function turns a report into nothing and a stop query into false; the
 * setters return the function they replace.
 */
#include "platform/progress.h"

#include <utility>

namespace platform {
namespace {

ProgressSink &progressSink() {
    static ProgressSink instance;
    return instance;
}

StopPoller &stopPoller() {
    static StopPoller instance;
    return instance;
}

} // namespace

void ReportProgress(Window window, int code, int done, int total) {
    if (window && progressSink())
        progressSink()(window, code, done, total);
}

bool StopRequested(Window window) {
    return window && stopPoller() && stopPoller()(window);
}

ProgressSink SetProgressSink(ProgressSink sink) {
    return std::exchange(progressSink(), std::move(sink));
}

StopPoller SetStopPoller(StopPoller poller) {
    return std::exchange(stopPoller(), std::move(poller));
}

} // namespace platform
