// The page frame: black outside, a raised relief inside (two lines when active), nothing drawn
// within, and a gap in its top under the current tab.
#include "notebook.h"

#include "harness.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace notebook_test;

namespace {

// Pixels of `page` in the picture of its whole dialog, in the page's coordinates.
class PagePicture {
public:
    explicit PagePicture(QWidget *page)
        : m_image(gui_test::grab(page->parentWidget())), m_origin(page->pos()) {}

    QColor at(int x, int y) const {
        return gui_test::pixelAt(m_image, m_origin.x() + x, m_origin.y() + y);
    }
    /// Whether every pixel of `area` (page coordinates) has `colour`.
    bool all(const QColor &colour, QRect area) const {
        const qreal ratio = m_image.devicePixelRatio();
        const int devicePixels = qRound(area.width() * ratio) * qRound(area.height() * ratio);
        return gui_test::countPixels(m_image, colour, area.translated(m_origin)) == devicePixels;
    }

private:
    QImage m_image;
    QPoint m_origin;
};

// Segments of the page's top line, y = 1: (first x, last x, colour).
struct Run {
    int first, last;
    QColor colour;
};

void expectTopLine(const PagePicture &picture, const std::vector<Run> &runs) {
    for (const Run &run : runs)
        EXPECT_TRUE(picture.all(run.colour, QRect(QPoint(run.first, 1), QPoint(run.last, 1))))
            << "x " << run.first << " to " << run.last << " should be "
            << run.colour.name().toStdString() << "; x " << run.first << " is "
            << picture.at(run.first, 1).name().toStdString();
}

QWidget *page(const std::unique_ptr<QWidget> &dialog) {
    return gui_test::control(dialog.get(), 110);
}

TEST(NotebookPage, TheFrameIsOpenUnderTheCurrentTabOnly) {
    // Tab 103, the current one, spans x 120 to 179 of the page; its last row is the page's row 0.
    auto dialog = makeOneRowNotebook();
    PagePicture picture(page(dialog));
    expectTopLine(picture, {{0, 120, kBlack},
                            {121, 122, kHighlight},
                            {123, 175, kFace},
                            {176, 177, kShadow},
                            {178, 239, kBlack}});
    // The gap goes through the relief lines below as well.
    EXPECT_TRUE(picture.all(kFace, QRect(QPoint(123, 2), QPoint(175, 3))));
    EXPECT_TRUE(picture.all(kHighlight, QRect(QPoint(3, 2), QPoint(118, 2))));
}

TEST(NotebookPage, TheGapFollowsTheCurrentTab) {
    auto dialog = makeOneRowNotebook();
    gui_test::click(gui_test::control(dialog.get(), 101));
    // Tab 101 spans x 0 to 59 of the page.
    expectTopLine(
        PagePicture(page(dialog)),
        {{0, 0, kBlack}, {1, 2, kHighlight}, {3, 55, kFace}, {56, 57, kShadow}, {58, 239, kBlack}});
}

TEST(NotebookPage, WithoutACurrentTabTheFrameIsClosed) {
    auto withoutTabs = makeNotebook({}, QRect(20, 20, 200, 100));
    auto withoutCurrent = makeOneRowNotebook();
    delete gui_test::control(withoutCurrent.get(), 103);
    for (const auto *dialog : {&withoutTabs, &withoutCurrent}) {
        QWidget *p = page(*dialog);
        EXPECT_TRUE(PagePicture(p).all(kBlack, QRect(0, 1, p->width(), 1)))
            << (dialog == &withoutTabs ? "no tabs" : "current tab destroyed");
    }
}

TEST(NotebookPage, ActivePagesHaveTwoReliefLinesOthersOne) {
    for (bool active : {true, false}) {
        SCOPED_TRACE(active ? "active" : "not active");
        auto dialog = makeNotebook({}, QRect(20, 20, 200, 100));
        QWidget *p = page(dialog);
        EXPECT_TRUE(p->property("active").toBool()) << "pages are active unless told otherwise";
        p->setProperty("active", active);
        const PagePicture picture(p);
        const int w = 200, h = 100;
        EXPECT_TRUE(picture.all(kBlack, QRect(0, 1, w, 1)));
        EXPECT_TRUE(picture.all(kBlack, QRect(0, 1, 1, h - 1)));
        EXPECT_TRUE(picture.all(kBlack, QRect(w - 1, 1, 1, h - 1)));
        EXPECT_TRUE(picture.all(kBlack, QRect(0, h - 1, w, 1)));
        EXPECT_TRUE(picture.all(kHighlight, QRect(1, 2, 1, h - 3)));
        EXPECT_TRUE(picture.all(kShadow, QRect(w - 2, 2, 1, h - 3)));
        EXPECT_TRUE(picture.all(kShadow, QRect(2, h - 2, w - 3, 1)));
        const QColor innerLeft = active ? kHighlight : kDialogBackground;
        const QColor innerRight = active ? kShadow : kDialogBackground;
        EXPECT_TRUE(picture.all(innerLeft, QRect(2, 4, 1, h - 7)));
        EXPECT_TRUE(picture.all(innerRight, QRect(w - 3, 4, 1, h - 7)));
        EXPECT_TRUE(picture.all(innerRight, QRect(4, h - 3, w - 8, 1)));
        // Nothing inside: the dialog shows through.
        EXPECT_TRUE(picture.all(kDialogBackground, QRect(QPoint(3, 4), QPoint(w - 4, h - 4))));
    }
}

TEST(NotebookPage, ClicksOnThePageReachTheControlsUnderIt) {
    auto dialog = makeNotebook({});
    auto *button = new QPushButton(QStringLiteral("Beneath"), dialog.get());
    button->setGeometry(40, 60, 80, 30);
    QWidget *p = addControl(dialog.get(), "LeafBody", 110, QRect(10, 30, 240, 120));
    ASSERT_TRUE(p);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(80, 75));
    EXPECT_EQ(clicked.count(), 1);
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

TEST(NotebookPage, ThePageIsRedrawnWhenTheCurrentTabChangesOrGoes) {
    // The tabs end where the page begins, so redrawing a tab alone never redraws the page.
    const std::pair<const char *, void (*)(QWidget *)> changes[] = {
        {"another tab clicked", [](QWidget *d) { gui_test::click(gui_test::control(d, 101)); }},
        {"current tab destroyed", [](QWidget *d) { delete gui_test::control(d, 102); }},
    };
    for (const auto &[name, change] : changes) {
        SCOPED_TRACE(name);
        auto dialog = makeNotebook({{101, {10, 10, 60, 20}, QStringLiteral("One")},
                                    {102, {70, 10, 60, 20}, QStringLiteral("Two")}},
                                   QRect(10, 30, 240, 120));
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        PaintCounter paints(page(dialog));
        change(dialog.get());
        for (int wait = 0; wait < 50 && paints.count == 0; ++wait)
            QTest::qWait(20);
        EXPECT_GT(paints.count, 0);
    }
}

} // namespace
