// The progress-and-abort protocol of _TRED2, _TQL2, _HHRED_ALL and _INVERSE.
#include "linalg.h"
#include "matrices.h"
#include "platform/progress.h"

#include <gtest/gtest.h>

#include <vector>

using namespace linalg_test;

namespace {

struct Report {
    Window window;
    int code;
    int done;
    int total;
    bool operator==(const Report &) const = default;
};

// Records every progress report and stop poll; the poll at `stopAt` (1-based) asks to stop.
class ProtocolRecorder {
public:
    // A recorder built with the default 0 lets the run finish: the poll count is already 1 when it
    // is first compared with m_stopAt, so it cannot equal 0.
    explicit ProtocolRecorder(int stopAt = 0) : m_stopAt(stopAt) {
        // The sink and the poller capture this, so the recorder has to stay at one address for as
        // long as they are installed.
        m_oldSink = platform::SetProgressSink([this](Window w, int code, int done, int total) {
            reports.push_back({w, code, done, total});
        });
        m_oldPoller = platform::SetStopPoller([this](Window w) {
            polledWindows.push_back(w);
            return static_cast<int>(polledWindows.size()) == m_stopAt;
        });
    }
    // Puts back the callbacks found at construction. Recorders must therefore end in the reverse
    // order of their creation, or an older one would be reinstalled after its object is gone.
    ~ProtocolRecorder() {
        platform::SetProgressSink(m_oldSink);
        platform::SetStopPoller(m_oldPoller);
    }
    std::vector<Report> reports;
    std::vector<Window> polledWindows;

private:
    int m_stopAt;
    platform::ProgressSink m_oldSink;
    platform::StopPoller m_oldPoller;
};

int windowObject;
// The address of a local object serves as a non-null handle that the recorded windows can be
// compared with.
const Window window = reinterpret_cast<Window>(&windowObject);

RowMatrix testMatrix(int n) {
    // The fixed seed makes repeated calls with the same n give the same matrix, so runs stopped at
    // different polls are comparable.
    std::mt19937_64 random(3);
    return symmetricWithEigenvalues(makeEigenvalues(n, Spectrum::Distinct, random), random);
}

TEST(Protocol, HhredAllReportsItsStepsOfFiveN) {
    const int n = 4;
    ProtocolRecorder recorder;
    RowMatrix z = testMatrix(n);
    std::vector<double> d(n), e(n);
    uint8_t fail = 99;
    ASSERT_EQ(_HHRED_ALL(window, n, d.data(), e.data(), z.table(), 1e-14, &fail), 1);
    EXPECT_EQ(fail, 0);
    std::vector<Report> expected;
    // 0 is the start message, 2 to 2n = 8 belong to the reduction, and each of the four
    // eigenvalues then adds 3: 11, 14, 17 and 20 = 5n.
    for (int done : {0, 2, 3, 4, 5, 6, 7, 8, 11, 14, 17, 20})
        expected.push_back({window, platform::ProgressInverting, done, 5 * n});
    EXPECT_EQ(recorder.reports, expected);
    // One stop poll before every report, for the same window.
    EXPECT_EQ(recorder.polledWindows, std::vector<Window>(expected.size(), window));
}

TEST(Protocol, Tql2AloneSendsNoStartMessage) {
    const int n = 3;
    ProtocolRecorder recorder;
    RowMatrix z = RowMatrix::identity(n);
    std::vector<double> d{1, 2, 3}, e{0, 0.5, 0.5};
    uint8_t fail = 99;
    ASSERT_EQ(_TQL2(window, n, d.data(), e.data(), z.table(), 1e-14, &fail), 1);
    std::vector<int> done;
    for (const Report &r : recorder.reports)
        done.push_back(r.done);
    // Without the reduction the count still begins after its 2n steps: for n = 3 the reports are 6
    // + 3, 6 + 6 and 6 + 9.
    EXPECT_EQ(done, (std::vector<int>{9, 12, 15}));
}

TEST(Protocol, NoWindowNeitherPollsNorReports) {
    // This recorder would stop at the first poll, so a completed call also shows that no poll took
    // place.
    ProtocolRecorder recorder(1);
    const int n = 5;
    RowMatrix z = testMatrix(n);
    std::vector<double> d(n), e(n);
    uint8_t fail = 99;
    EXPECT_EQ(_HHRED_ALL(nullptr, n, d.data(), e.data(), z.table(), 1e-14, &fail), 1);
    RowMatrix a = testMatrix(n), b = RowMatrix::identity(n);
    uint8_t status = 99;
    _INVERSE(nullptr, n, a.table(), b.table(), 1e-12, &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(recorder.reports.empty());
    EXPECT_TRUE(recorder.polledWindows.empty());
}

TEST(Protocol, StopDuringReductionReturnsFalseAndLeavesFailAsItWas) {
    const int n = 6;
    // Polls 1 (start) … 2n (accumulation): every one of them aborts the reduction.
    for (int stopAt = 1; stopAt <= 2 * n; ++stopAt) {
        // A new recorder in each pass restarts the poll count and drops the reports of the
        // previous run.
        ProtocolRecorder recorder(stopAt);
        RowMatrix z = testMatrix(n);
        std::vector<double> d(n), e(n);
        uint8_t fail = 0x5A;
        EXPECT_EQ(_HHRED_ALL(window, n, d.data(), e.data(), z.table(), 1e-14, &fail), 0);
        EXPECT_EQ(fail, 0x5A) << "stop at poll " << stopAt;
        EXPECT_EQ(static_cast<int>(recorder.polledWindows.size()), stopAt);
        // The poll comes before its report, so the step that is stopped sends none: a stop at poll
        // 1 leaves no report at all.
        EXPECT_EQ(static_cast<int>(recorder.reports.size()), stopAt - 1);
    }
}

TEST(Protocol, StopDuringQlIterationReturnsFalse) {
    const int n = 6;
    // The reduction takes 2n = 12 polls, so poll 15 is the third of the QL iteration. Two
    // eigenvalues have been reported by then, and the last report reads 12 + 3 * 2 = 18.
    ProtocolRecorder recorder(2 * n + 3);
    RowMatrix z = testMatrix(n);
    std::vector<double> d(n), e(n);
    uint8_t fail = 0x5A;
    EXPECT_EQ(_HHRED_ALL(window, n, d.data(), e.data(), z.table(), 1e-14, &fail), 0);
    // Unlike a stop in the reduction, this one finds fail already set to 0, so the return value
    // alone tells the abort from success.
    EXPECT_EQ(fail, 0);
    ASSERT_FALSE(recorder.reports.empty());
    EXPECT_EQ(recorder.reports.back().done, 2 * n + 3 * 2);
}

TEST(Protocol, InverseReportsColumnsAndStopsWithStatusThree) {
    const int n = 4;
    {
        // The inner scope removes this recorder before the next one is installed.
        ProtocolRecorder recorder;
        RowMatrix a = testMatrix(n), b = RowMatrix::identity(n);
        uint8_t status = 99;
        _INVERSE(window, n, a.table(), b.table(), 1e-12, &status);
        EXPECT_EQ(status, 0);
        std::vector<Report> expected;
        for (int s = 0; s < n; ++s)
            expected.push_back({window, platform::ProgressInverting, s, n});
        EXPECT_EQ(recorder.reports, expected);
    }
    {
        ProtocolRecorder recorder(3);
        RowMatrix a = testMatrix(n), b = RowMatrix::identity(n);
        uint8_t status = 99;
        _INVERSE(window, n, a.table(), b.table(), 1e-12, &status);
        EXPECT_EQ(status, 3);
        // Columns 0 and 1 are reported; the third poll stops the call before column 2 is.
        EXPECT_EQ(recorder.reports.size(), 2u);
    }
}

} // namespace
