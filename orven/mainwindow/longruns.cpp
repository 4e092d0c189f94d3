#include "longruns.h"

namespace orven::mainwindow {
namespace {

// How often waiting actions look again whether a map of the statistics dialog has ended.
constexpr int RetryMilliseconds = 50;

} // namespace

LongRuns::LongRuns(BusyCheck otherRuns) : m_otherRuns(std::move(otherRuns)) {
    m_retry.callOnTimeout([this] { runWaiting(); });
}

bool LongRuns::busy() const {
    return m_depth > 0 || (m_otherRuns && m_otherRuns());
}

void LongRuns::whenIdle(std::function<void()> action) {
    if (!busy() && m_waiting.empty()) {
        action();
        return;
    }
    m_waiting.push_back(std::move(action));
    m_retry.start(RetryMilliseconds);
}

void LongRuns::runWaiting() {
    if (busy()) {
        m_retry.start(RetryMilliseconds);
        return;
    }
    m_retry.stop();
    // An action may ask for more (or start a run): those wait for their own turn.
    std::vector<std::function<void()>> waiting = std::move(m_waiting);
    m_waiting.clear();
    for (std::function<void()> &action : waiting)
        action();
}

LongRuns::Scope::Scope(LongRuns &runs, bool counts) : m_runs(runs), m_counts(counts) {
    if (m_counts)
        ++m_runs.m_depth;
}

LongRuns::Scope::~Scope() {
    if (!m_counts)
        return;
    --m_runs.m_depth;
    // The waiting actions run once the command that ran has returned to the event loop.
    if (m_runs.m_depth == 0 && !m_runs.m_waiting.empty())
        m_runs.m_retry.start(0);
}

} // namespace orven::mainwindow
