// The state the progress reports leave in field 530: the code's text, the band's end, the
// clearing, and the flash beside the band's end.
#include "fakeview.h"
#include "harness.h"
#include "mainpresenter.h"
#include "progressdisplay.h"

#include <gtest/gtest.h>

#include <deque>

using namespace orven::mainwindow;

namespace {

constexpr int Width = 302; // the band can run 200 columns, from 100 to 300

// The end is 100 + 200 * done / total, rounded: 1 of 3 gives 166.67, hence 167. The steps done are
// limited to 0 through the total, so -3 gives 100 and 15 of 10 gives 300.
TEST(ProgressDisplay, TheBandEndsInProportionToTheStepsDone) {
    struct Case {
        int code, done, total;
        bool shown;
        int bandEnd;
        std::string text;
    } cases[] = {
        {10, 5, 10, true, 200, "  inverting matrix..."},
        {11, 0, 10, true, 100, "  constructing matrix..."},
        {12, 10, 10, true, 300, "  integrating..."},
        {10, 15, 10, true, 300, "  inverting matrix..."}, // steps beyond the total count as it
        {10, -3, 10, true, 100, "  inverting matrix..."},
        {10, 1, 3, true, 167, "  inverting matrix..."},
    };
    for (const Case &c : cases) {
        // The function passed in supplies the chance for a flash; 0 starts one, so a constant 1
        // keeps it out of these cases.
        ProgressDisplay display([](int) { return 1; });
        EXPECT_TRUE(display.report(c.code, c.done, c.total, Width));
        EXPECT_EQ(display.picture().shown, c.shown);
        EXPECT_EQ(display.picture().bandEnd, c.bandEnd) << c.done << "/" << c.total;
        EXPECT_EQ(display.picture().text, c.text);
    }
}

// report() returns whether the picture changed, so clearing an empty display returns false. Code
// 13 is ignored even with a total of zero, which would clear the band for a known code.
TEST(ProgressDisplay, ATotalOfZeroOrCodeZeroClearsAndOtherCodesChangeNothing) {
    ProgressDisplay display([](int) { return 1; });
    EXPECT_FALSE(display.report(10, 5, 0, Width)) << "nothing shown, nothing to clear";
    ASSERT_TRUE(display.report(10, 5, 10, Width));
    const ProgressPicture shown = display.picture();
    EXPECT_FALSE(display.report(13, 5, 10, Width));
    EXPECT_FALSE(display.report(13, 0, 0, Width));
    EXPECT_EQ(display.picture(), shown);
    EXPECT_TRUE(display.report(10, 5, 0, Width));
    EXPECT_FALSE(display.picture().shown);
    ASSERT_TRUE(display.report(11, 1, 10, Width));
    EXPECT_TRUE(display.report(0, 0, 0, Width));
    EXPECT_FALSE(display.picture().shown);
}

TEST(ProgressDisplay, AFlashLastsFiveReportsJustRightOfTheBand) {
    // Seven values are enough for one draw per report. The 5 starts nothing, the 0 starts the
    // flash at report 2, and it is shown through report 5.
    std::deque<int> draws = {5, 0, 7, 7, 7, 7, 7};
    std::vector<int> ranges;
    ProgressDisplay display([&](int n) {
        ranges.push_back(n);
        int v = draws.front();
        draws.pop_front();
        return v;
    });
    std::vector<bool> flashes;
    for (int done = 1; done <= 7; ++done) {
        display.report(10, done, 100, Width);
        flashes.push_back(display.picture().flash);
        if (done == 2) {
            EXPECT_EQ(display.picture().flashStart, display.picture().bandEnd + 1);
        }
    }
    EXPECT_EQ(flashes, (std::vector<bool>{false, true, true, true, true, false, false}));
    EXPECT_EQ(ranges, (std::vector<int>{101, 101, 101}));
}

TEST(ProgressDisplay, ShortComputationsAndBandsNearTheEdgeNeverFlash) {
    // A total of 20 is too short, and 99 of 100 puts the band's end at 298, too near its limit of
    // 300. The function would answer 0 and start a flash, so `asked` staying 0 shows that it was
    // not even called.
    int asked = 0;
    ProgressDisplay display([&](int) {
        ++asked;
        return 0;
    });
    display.report(10, 1, 20, Width);
    display.report(10, 99, 100, Width);
    EXPECT_FALSE(display.picture().flash);
    EXPECT_EQ(asked, 0);
}

TEST(ProgressDisplay, ThePresenterShowsEachChangeInTheField) {
    gui_test::ScratchDir scratch;
    orven::AppState app;
    mw_test::FakeView view;
    mw_test::FakeGraph graph;
    MainPresenter presenter(app, view, graph, [](int) { return 1; });
    // This width lets the band run 300 columns, 100 more than in the tests above, so 3 of 6 ends
    // at 100 + 150 = 250.
    view.fieldWidth = 402;
    presenter.reportProgress(12, 3, 6);
    EXPECT_TRUE(view.progress.shown);
    EXPECT_EQ(view.progress.bandEnd, 250);
    presenter.reportProgress(12, 3, 0);
    EXPECT_FALSE(view.progress.shown);
}

} // namespace
