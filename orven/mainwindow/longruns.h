// The long computations of the main window (a fit, a deconvolution, a χ² map of the statistics
// dialog) run inside the command that started them and keep the windows painted meanwhile. While
// one runs, nothing may change the spectra under it: what would (closing the window, loading a
// project) waits here until every run has ended.
#pragma once

#include <QTimer>

#include <functional>
#include <vector>

namespace orven::mainwindow {

class LongRuns {
public:
    using BusyCheck = std::function<bool()>;
    /// `otherRuns` reports runs that are not started through Scope (the statistics dialog's map).
    explicit LongRuns(BusyCheck otherRuns = {});

    bool busy() const;
    /// Runs `action` now when nothing runs, else once every run has ended (in the order asked).
    void whenIdle(std::function<void()> action);

    /// A run of the main window's own, from construction to destruction; with `counts` false
    /// nothing is started (for commands that are no long run).
    class Scope {
    public:
        explicit Scope(LongRuns &runs, bool counts = true);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        LongRuns &m_runs;
        bool m_counts;
    };

private:
    void runWaiting();

    BusyCheck m_otherRuns;
    int m_depth = 0;
    std::vector<std::function<void()>> m_waiting;
    /// Checks again for the end of a run that is not the window's own.
    QTimer m_retry;
};

} // namespace orven::mainwindow
