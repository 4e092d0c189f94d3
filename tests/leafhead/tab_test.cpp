// Clicking tabs: the current tab of a dialog, its bold title and the notification it sends.
#include "notebook.h"

#include "harness.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <map>

using namespace notebook_test;

namespace {

// One spy per tab of the dialog, connected by signature as the program's dispatcher connects.
class NotifySpies {
public:
    // A spy records only what is sent after it is made, so construct this before the clicks under
    // test.
    NotifySpies(QWidget *dialog, std::initializer_list<int> ids) {
        for (int id : ids) {
            QWidget *tab = gui_test::control(dialog, id);
            m_spies.emplace(id, std::make_unique<QSignalSpy>(tab, notifySignal(tab)));
            EXPECT_TRUE(m_spies[id]->isValid()) << "tab " << id << " has no notify(int)";
        }
    }
    /// The notifications received, as (tab, code) in tab order.
    std::vector<std::pair<int, int>> received() const {
        // The map is walked by id, so the result does not tell which of two tabs sent first. A
        // single click on tab 102 gives {{102, 0}}.
        std::vector<std::pair<int, int>> all;
        for (const auto &[id, spy] : m_spies)
            for (const QList<QVariant> &arguments : *spy)
                all.emplace_back(id, arguments.at(0).toInt());
        return all;
    }

private:
    // Held by pointer because a QSignalSpy is a QObject and can be neither copied nor moved.
    std::map<int, std::unique_ptr<QSignalSpy>> m_spies;
};

using Notifications = std::vector<std::pair<int, int>>;

// Counts exact matches of the title colour, which works because the dialog's font is drawn without
// antialiasing; blended edge pixels would be missed.
int titlePixels(QWidget *tab) {
    return gui_test::countPixels(gui_test::grab(tab), kTitle);
}

// Tab 103 is made last. Every tab of the dialog must report that same id, whichever one is asked,
// while only 103 itself says it is current.
TEST(NotebookTab, TheNewestTabIsCurrent) {
    auto dialog = makeOneRowNotebook();
    for (int id : {101, 102, 103}) {
        QWidget *tab = gui_test::control(dialog.get(), id);
        EXPECT_EQ(isCurrent(tab), id == 103) << id;
        EXPECT_EQ(currentTabId(tab), 103) << id;
    }
}

TEST(NotebookTab, ClickingAnotherTabMakesItCurrentAndNotifiesOnce) {
    auto dialog = makeOneRowNotebook();
    NotifySpies spies(dialog.get(), {101, 102, 103});
    QWidget *fit = gui_test::control(dialog.get(), 102);
    gui_test::click(fit);
    // Comparing the whole list also proves that tab 103, which stops being current, sends nothing.
    EXPECT_EQ(spies.received(), (Notifications{{102, 0}}));
    EXPECT_TRUE(isCurrent(fit));
    EXPECT_FALSE(isCurrent(gui_test::control(dialog.get(), 103)));
    EXPECT_EQ(currentTabId(gui_test::control(dialog.get(), 101)), 102);
}

TEST(NotebookTab, ClickingTheCurrentTabNotifiesNothingAndChangesNothing) {
    auto dialog = makeOneRowNotebook();
    NotifySpies spies(dialog.get(), {101, 102, 103});
    QWidget *errors = gui_test::control(dialog.get(), 103);
    // Taken before the clicks so that the comparison at the end covers the look of the whole
    // dialog, tabs and page together.
    const QImage before = gui_test::grab(dialog.get());
    gui_test::click(errors);
    gui_test::click(errors);
    EXPECT_EQ(spies.received(), Notifications{});
    EXPECT_TRUE(isCurrent(errors));
    EXPECT_EQ(gui_test::grab(dialog.get()), before);
}

TEST(NotebookTab, TheCurrentTabHasABoldTitleAndThePreviousOneLosesIt) {
    auto dialog = makeOneRowNotebook();
    QWidget *fit = gui_test::control(dialog.get(), 102);
    QWidget *errors = gui_test::control(dialog.get(), 103);
    // Both counts must be taken before the click, while "&Fit" is still plain and "Errors" still
    // bold. Each title is later compared with itself, as different texts have different pixel
    // counts.
    const int fitPlain = titlePixels(fit), errorsBold = titlePixels(errors);
    ASSERT_GT(fitPlain, 0) << "the title is drawn in the palette's button text colour";
    gui_test::click(fit);
    // Bold strokes cover clearly more pixels than the same text in normal weight.
    EXPECT_GT(titlePixels(fit), fitPlain * 6 / 5);
    // The margins are a fifth up and a sixth down, in integer arithmetic: from 60 bold pixels the
    // plain title must fall below 50, and from 50 plain ones the bold title must rise above 60.
    EXPECT_LT(titlePixels(errors), errorsBold * 5 / 6);
}

// Both dialogs use the same ids, so a current tab kept per program or per id, not per dialog,
// would show here as a change in the wrong dialog.
TEST(NotebookTab, TwoDialogsKeepTheirOwnCurrentTabs) {
    auto first = makeOneRowNotebook();
    auto second = makeOneRowNotebook();
    gui_test::click(gui_test::control(first.get(), 101));
    EXPECT_EQ(currentTabId(gui_test::control(first.get(), 102)), 101);
    EXPECT_EQ(currentTabId(gui_test::control(second.get(), 102)), 103);

    gui_test::click(gui_test::control(second.get(), 102));
    EXPECT_EQ(currentTabId(gui_test::control(first.get(), 103)), 101);
    EXPECT_EQ(currentTabId(gui_test::control(second.get(), 103)), 102);

    // Destroying the current tab leaves its own dialog without one, and no other.
    delete gui_test::control(first.get(), 101);
    // Zero means that the dialog has no current tab; the remaining tabs do not take over by
    // themselves.
    EXPECT_EQ(currentTabId(gui_test::control(first.get(), 103)), 0);
    for (int id : {102, 103})
        EXPECT_FALSE(isCurrent(gui_test::control(first.get(), id))) << id;
    EXPECT_EQ(currentTabId(gui_test::control(second.get(), 103)), 102);

    // Destroying a tab that is not current changes nothing.
    delete gui_test::control(second.get(), 101);
    EXPECT_EQ(currentTabId(gui_test::control(second.get(), 103)), 102);
    EXPECT_TRUE(isCurrent(gui_test::control(second.get(), 102)));
}

TEST(NotebookTab, ATabWithoutACurrentTabBesideItBecomesCurrentWhenClicked) {
    auto dialog = makeOneRowNotebook();
    // Tab 103 was current, so the click below has no previous tab to replace and must still notify
    // exactly once.
    delete gui_test::control(dialog.get(), 103);
    NotifySpies spies(dialog.get(), {101, 102});
    gui_test::click(gui_test::control(dialog.get(), 101));
    EXPECT_EQ(spies.received(), (Notifications{{101, 0}}));
    EXPECT_EQ(currentTabId(gui_test::control(dialog.get(), 102)), 101);
}

TEST(NotebookTab, ATabMovedIntoAnotherDialogIsTheNewestThere) {
    auto from = makeOneRowNotebook();
    auto to = makeOneRowNotebook();
    QWidget *moving = gui_test::control(from.get(), 103);
    // The target dialog already has an id103. The new name keeps the two apart, both for the
    // lookup by id and in the number that currentTabId returns.
    moving->setObjectName(QStringLiteral("id104"));
    moving->setParent(to.get());
    // The move acts on both sides: the old dialog loses its current tab as if it had been
    // destroyed, and in the new one the arriving tab displaces 103.
    EXPECT_EQ(currentTabId(gui_test::control(from.get(), 101)), 0);
    EXPECT_EQ(currentTabId(gui_test::control(to.get(), 101)), 104);
    EXPECT_FALSE(isCurrent(gui_test::control(to.get(), 103)));
}

// A pixel of a 60 × 21 tab, as the current tab and as another tab shows it.
struct TabPixel {
    int x, y;
    QColor current, other;
    const char *part;
};

// The tab is 60 wide but its right edge lies at x 58, which leaves column 59 in the face colour.
// Being current changes three of the sampled places: the second highlight line at the top (y 2),
// the one at the left (x 2) and the shadow at x 57.
TEST(NotebookTab, TheOutlineHasCutTopCornersNoBottomAndAWiderReliefWhenCurrent) {
    const TabPixel pixels[] = {
        {0, 0, kFace, kFace, "cut top-left corner"},
        {59, 0, kFace, kFace, "cut top-right corner"},
        {5, 0, kBlack, kBlack, "top edge"},
        {54, 0, kBlack, kBlack, "top edge"},
        {0, 5, kBlack, kBlack, "left edge"},
        {0, 20, kBlack, kBlack, "left edge down to the bottom"},
        {58, 20, kBlack, kBlack, "right edge down to the bottom"},
        {59, 10, kFace, kFace, "outside the right edge"},
        {3, 20, kFace, kFace, "no bottom edge"},
        {30, 1, kHighlight, kHighlight, "outer top highlight"},
        {30, 2, kHighlight, kFace, "inner top highlight"},
        {1, 10, kHighlight, kHighlight, "outer left highlight"},
        {2, 10, kHighlight, kFace, "inner left highlight"},
        {57, 10, kShadow, kFace, "right shadow"},
        {56, 10, kFace, kFace, "face inside the shadow"},
    };
    auto dialog = makeOneRowNotebook();
    // Tab 103 is current as the newest and 102 is not. Each is grabbed by itself, so the
    // coordinates in the table count from the tab's own corner.
    const QImage current = gui_test::grab(gui_test::control(dialog.get(), 103));
    const QImage other = gui_test::grab(gui_test::control(dialog.get(), 102));
    for (const TabPixel &pixel : pixels) {
        SCOPED_TRACE(testing::Message()
                     << pixel.part << " at (" << pixel.x << ", " << pixel.y << ")");
        EXPECT_EQ(gui_test::pixelAt(current, pixel.x, pixel.y), pixel.current) << "current tab";
        EXPECT_EQ(gui_test::pixelAt(other, pixel.x, pixel.y), pixel.other) << "other tab";
    }
}

} // namespace
