// ScrollButtons: the arrows of every style where the layout puts them, laid out again when the
// control is resized, repeating while held, silent when disabled; their pictures; and what
// accessibility tools read and do with them.
#include "controls.h"
#include "harness.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

using namespace ctrlpack_test;
using gui_test::countPixels;
using gui_test::grab;

namespace {

const QColor Black(0, 0, 0);

class ScrollButtonsTest : public ::testing::Test {
protected:
    // The control gets its size before its style, so setting the style has to lay out the arrows
    // again for the size it already has.
    QWidget *control(int styleBits, QSize size) {
        QWidget *c = makeControl("ScrollButtons", window.get(), QRect(QPoint(20, 20), size));
        c->setProperty("styleBits", styleBits);
        return c;
    }

    std::unique_ptr<QWidget> window = makeWindow();
};

// A point in the control's own coordinates and the code that a click there must send: 1 for up or
// right, 2 for down or left, 3 and 4 for the same directions to the end.
struct Place {
    QPoint at;
    int arrow;
};

struct LayoutCase {
    int styleBits;
    QSize size;
    std::vector<Place> places;
};

TEST_F(ScrollButtonsTest, EachStyleHasItsArrowsWhereTheLayoutPutsThem) {
    // In these styles bit 0x4 goes with arrow 4 and bit 0x8 with arrow 3. Four arrows in 40 by 20
    // take 20 by 10 each, so (30, 15) is the centre of the lower right one. Style 0x6 is clicked
    // near both ends of its top row, and getting code 1 twice shows that a single arrow fills the
    // row.
    const LayoutCase cases[] = {
        // Four arrows: up and up-to-the-end over down and down-to-the-end.
        {0xE, {40, 20}, {{{10, 5}, 1}, {{30, 5}, 3}, {{10, 15}, 2}, {{30, 15}, 4}}},
        // A full-width up arrow over down and down-to-the-end.
        {0x6, {40, 20}, {{{5, 5}, 1}, {{35, 5}, 1}, {{10, 15}, 2}, {{30, 15}, 4}}},
        // Vertical pair, and the horizontal pair: right on the right, left on the left.
        {0x2, {12, 20}, {{{6, 4}, 1}, {{6, 15}, 2}}},
        {0x1, {24, 12}, {{{18, 6}, 1}, {{5, 6}, 2}}},
        // Horizontal with both extra arrows: to-the-end arrows in the lower halves.
        {0xD, {40, 20}, {{{30, 5}, 1}, {{30, 15}, 3}, {{10, 5}, 2}, {{10, 15}, 4}}},
    };
    for (const LayoutCase &c : cases) {
        QWidget *w = control(c.styleBits, c.size);
        Notifications notes(w);
        // The codes are gathered while clicking and compared as one list, so a lost, doubled or
        // swapped notification shows up whichever click caused it.
        std::vector<int> expected;
        for (const Place &p : c.places) {
            windowClick(w, p.at);
            expected.push_back(p.arrow);
        }
        EXPECT_EQ(notes.codes(), expected) << "style 0x" << std::hex << c.styleBits;
        // The next control goes to the same place in the window, so the old one is removed before
        // it can get in the way of the clicks.
        delete w;
    }
}

TEST_F(ScrollButtonsTest, GeometrySetLaterMovesTheArrows) {
    QWidget *w = control(0xE, {40, 20});
    // At 80 by 40 each arrow is 40 by 20, so (70, 30) falls in the lower right one and (70, 10) in
    // the upper right one. Both points lie outside the old 40 by 20 area and would hit nothing if
    // the layout had stayed as it was.
    w->setGeometry(20, 20, 80, 40);
    Notifications notes(w);
    windowClick(w, {70, 30});
    windowClick(w, {70, 10});
    EXPECT_EQ(notes.codes(), (std::vector<int>{4, 3}));
}

TEST_F(ScrollButtonsTest, HeldArrowRepeatsAboutTenTimesASecond) {
    QWidget *w = control(0x2, {12, 20});
    Notifications notes(w);
    windowPress(w, {6, 4});
    QTest::qWait(1000);
    // The codes are copied before the release, so the click that the release adds is counted apart
    // from the repeats.
    const std::vector<int> repeats = notes.codes();
    windowRelease(w, {6, 4});

    // The range of 8 to 12 allows for timers that fire a little early or late during the second of
    // waiting.
    EXPECT_GE(repeats.size(), 8u);
    EXPECT_LE(repeats.size(), 12u);
    EXPECT_EQ(std::count(repeats.begin(), repeats.end(), 1), std::ssize(repeats));
    EXPECT_EQ(notes.count(), std::ssize(repeats) + 1) << "the release clicks once more";
}

TEST_F(ScrollButtonsTest, DisabledControlNotifiesNothingAndNeverLooksPressed) {
    QWidget *w = control(0xE, {40, 20});
    w->setEnabled(false);
    Notifications notes(w);
    // The reference picture is taken after disabling, so the only change it could reveal is a
    // pressed look.
    const QImage before = grab(w);
    for (QPoint at : {QPoint(10, 5), QPoint(30, 5), QPoint(10, 15), QPoint(30, 15)}) {
        windowPress(w, at);
        EXPECT_EQ(grab(w), before);
        windowRelease(w, at);
    }
    // Accessibility tools reach the control without the mouse, so this path has to respect the
    // disabled state as well.
    QAccessible::queryAccessibleInterface(w)->actionInterface()->doAction(
        QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(notes.count(), 0);
}

TEST_F(ScrollButtonsTest, PressedArrowLooksSunken) {
    QWidget *w = control(0x2, {12, 20});
    windowPress(w, {6, 4});
    const QImage held = grab(w);
    windowRelease(w, {6, 4});
    // Pixel (0, 0) is the corner of the up arrow's own frame. It turns from light to shadow while
    // the arrow is held and back again after the release.
    EXPECT_EQ(gui_test::pixelAt(held, 0, 0), Shadow);
    EXPECT_EQ(gui_test::pixelAt(grab(w), 0, 0), Light);
}

struct PictureCase {
    int styleBits;
    QSize size;
    QRect upperArrow; ///< the first arrow's button
    int blackPixels;  ///< of its picture (and bar)
};

TEST_F(ScrollButtonsTest, BigAndSmallArrowPictures) {
    // The sums are the rows of a triangle: 1 + 3 + 5 + 7 = 16 pixels for the big picture and 1 + 3
    // = 4 for the small one. With three arrows the big picture is used even in a button 4 pixels
    // high, where all four rows just fit.
    const PictureCase cases[] = {
        {0x2, {20, 20}, {0, 0, 20, 10}, 1 + 3 + 5 + 7},  // big up triangle
        {0x2, {8, 8}, {0, 0, 8, 4}, 1 + 3},              // too small: half of the small cross
        {0x6, {16, 8}, {0, 0, 16, 4}, 1 + 3 + 5 + 7},    // three arrows are always big
        {0x1, {24, 12}, {12, 0, 12, 12}, 1 + 3 + 5 + 7}, // big right triangle
        {0x1, {8, 8}, {4, 0, 4, 8}, 1 + 3},              // small right arrow
    };
    for (const PictureCase &c : cases) {
        QWidget *w = control(c.styleBits, c.size);
        // Only the first arrow's rectangle is counted, because the other arrows are black too and
        // would add to the sum.
        EXPECT_EQ(countPixels(grab(w), Black, c.upperArrow), c.blackPixels)
            << "style 0x" << std::hex << c.styleBits << " at " << c.size.width() << "x"
            << c.size.height();
        delete w;
    }
}

TEST_F(ScrollButtonsTest, BarMarksTheArrowsToTheEnd) {
    QWidget *w = control(0xE, {40, 20});
    const QImage image = grab(w);
    // The triangle has 16 pixels and the bar 7, which makes 23. The two rectangles are the right
    // half of the control, where arrows 3 and 4 lie.
    EXPECT_EQ(countPixels(image, Black, {20, 0, 20, 10}), 16 + 7) << "up to the end";
    EXPECT_EQ(countPixels(image, Black, {20, 10, 20, 10}), 16 + 7) << "down to the end";
}

TEST_F(ScrollButtonsTest, DisabledArrowsAreGreyWithALightEdge) {
    QWidget *w = control(0x2, {20, 20});
    w->setEnabled(false);
    const QImage image = grab(w);
    // The up picture (8 × 5) sits at (7, 2) in the first arrow's face, the down picture (8 × 4)
    // at (7, 13) in the second's.
    const QRect up(7, 2, 8, 5), down(7, 13, 8, 4);
    // No black may be left, as the triangles change to the shadow colour with the same 16 pixels.
    // Both rectangles lie within the faces, so the shadow and light lines of the button frames are
    // not counted.
    EXPECT_EQ(countPixels(image, Black), 0);
    EXPECT_EQ(countPixels(image, Shadow, up), 16);
    // The counts fit a light copy one pixel right and down. Under the up triangle only its 7-pixel
    // base row shows. Beside the down triangle two pixels show in each of the second, third and
    // fourth rows, which makes 6 inside this rectangle.
    EXPECT_EQ(countPixels(image, Light, up), 7) << "under the base";
    EXPECT_EQ(countPixels(image, Shadow, down), 16);
    EXPECT_EQ(countPixels(image, Light, down), 6) << "along the lower-right slope";
}

TEST_F(ScrollButtonsTest, ArrowsAreNamedPushButtons) {
    QWidget *w = control(0xE, {40, 20});
    Notifications notes(w);
    QAccessibleInterface *group = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(group, nullptr);
    QStringList names;
    for (int k = 0; k < group->childCount(); ++k) {
        QAccessibleInterface *arrow = group->child(k);
        EXPECT_EQ(arrow->role(), QAccessible::Button);
        names << arrow->text(QAccessible::Name);
        // The press is sent in the middle of the walk through the children, to the one found by
        // its name, so the name and code 4 are checked to belong together.
        if (arrow->text(QAccessible::Name) == QLatin1String("Down to the end"))
            arrow->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    EXPECT_EQ(names, (QStringList{"Up", "Down", "Up to the end", "Down to the end"}));
    EXPECT_EQ(notes.codes(), std::vector<int>{4});

    // On the group as a whole, increasing stands for arrow 1 and decreasing for arrow 2, which
    // adds 1 and 2 after the 4 already recorded.
    group->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    group->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(notes.codes(), (std::vector<int>{4, 1, 2}));
}

TEST_F(ScrollButtonsTest, HorizontalArrowsAreNamedLeftAndRight) {
    QWidget *w = control(0x1, {24, 12});
    QAccessibleInterface *group = QAccessible::queryAccessibleInterface(w);
    QStringList names;
    for (int k = 0; k < group->childCount(); ++k)
        if (!group->child(k)->state().invisible)
            names << group->child(k)->text(QAccessible::Name);
    EXPECT_EQ(names, (QStringList{"Right", "Left"}));
}

} // namespace
