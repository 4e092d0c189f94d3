// FlatButton: one notification per click by mouse, Space or Enter; none for a press released
// outside or for a held key's repeats; its caption figures, embossed when disabled; and what
// accessibility tools read and do with it.
#include "controls.h"
#include "harness.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace ctrlpack_test;
using gui_test::countPixels;
using gui_test::grab;
using gui_test::pixelAt;

namespace {

// Samples such as "line=255,0,0;..." are painted in exactly this colour, so counting Red pixels
// separates the sample from the frame, the face and the black arrowhead.
const QColor Red(255, 0, 0);
const QColor Black(0, 0, 0);

class FlatButtonTest : public ::testing::Test {
protected:
    // The default size of 80 by 20 fixes the coordinates used in the tests: the rightmost column
    // is 79 and the middle row is 10. Another default would shift the expected arrowheads and
    // triangles.
    QAbstractButton *button(const QString &caption, QSize size = {80, 20}) {
        auto *b = qobject_cast<QAbstractButton *>(
            makeControl("FlatButton", window.get(), QRect(QPoint(10, 10), size)));
        b->setText(caption);
        return b;
    }

    // GoogleTest builds a new fixture object for each test, so every test starts with a window of
    // its own and no buttons left from another.
    std::unique_ptr<QWidget> window = makeWindow();
};

TEST_F(FlatButtonTest, ClickInsideNotifiesOnceWithCodeZero) {
    QAbstractButton *b = button(QStringLiteral("OK"));
    Notifications notes(b);
    gui_test::click(b);
    // Comparing the whole list with {0} checks two things at once: a second notification would
    // make the list longer, and another code would change its value.
    EXPECT_EQ(notes.codes(), std::vector<int>{0});
}

TEST_F(FlatButtonTest, PressMovedOutAndReleasedNotifiesNothingAndLeavesItIdle) {
    QAbstractButton *b = button(QStringLiteral("OK"));
    Notifications notes(b);
    // For an 80 by 20 button the outside point is (110, 50) in the button's own coordinates, clear
    // of it in both directions.
    const QPoint inside = b->rect().center(), outside(b->width() + 30, b->height() + 30);
    const QPoint rightEdge(b->width() - 1, b->height() / 2);

    // The hover comes first so that the frame is known to be black before the press. Without this
    // step the last check could pass on a button that had never changed its look.
    gui_test::moveMouse(b, inside);
    EXPECT_EQ(pixelAt(grab(b), rightEdge.x(), rightEdge.y()), Black) << "hover frame";
    windowPress(b, inside);
    EXPECT_TRUE(b->isDown());
    windowMove(b, outside);
    windowRelease(b, outside);

    EXPECT_EQ(notes.count(), 0);
    EXPECT_FALSE(b->isDown());
    // The hover state has to end together with the down state, because a button still counted as
    // under the mouse would keep the black frame that is ruled out next.
    EXPECT_FALSE(b->underMouse());
    EXPECT_EQ(pixelAt(grab(b), rightEdge.x(), rightEdge.y()), Shadow) << "flat frame again";
}

TEST_F(FlatButtonTest, PressedLookWhileHeldInside) {
    QAbstractButton *b = button(QStringLiteral("OK"));
    windowPress(b, b->rect().center());
    // The picture is taken between press and release, since the release restores the light left
    // edge that the last line of the test checks.
    const QImage held = grab(b);
    EXPECT_EQ(pixelAt(held, 0, 10), Black) << "pressed frame: black left edge";
    EXPECT_EQ(pixelAt(held, b->width() - 1, 10), Light);
    windowRelease(b, b->rect().center());
    EXPECT_EQ(pixelAt(grab(b), 0, 10), Light);
}

TEST_F(FlatButtonTest, SpaceAndEnterClickOnce) {
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        // Each key gets a fresh button and a fresh recorder, so a click counted for one key cannot
        // hide a missing one for the next.
        QAbstractButton *b = button(QStringLiteral("OK"));
        Notifications notes(b);
        gui_test::keyPress(b, key);
        EXPECT_EQ(notes.codes(), std::vector<int>{0}) << "key " << key;
        EXPECT_FALSE(b->isDown());
        delete b;
    }
}

TEST_F(FlatButtonTest, HeldKeyClicksOnlyOnce) {
    QAbstractButton *b = button(QStringLiteral("OK"));
    Notifications notes(b);
    // sendEvent delivers the event before it returns, so the count can be read straight after a
    // call, and the event may live on the stack because Qt does not take ownership of it here.
    auto send = [b](QEvent::Type type, bool repeat) {
        QKeyEvent e(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), repeat);
        QApplication::sendEvent(b, &e);
    };
    // These presses carry the repeat flag with no first press before them, as when a key already
    // held down elsewhere starts to reach this button. They must not arm it.
    for (int k = 0; k < 5; ++k)
        send(QEvent::KeyPress, true);
    EXPECT_EQ(notes.count(), 0) << "repeats alone";

    send(QEvent::KeyPress, false);
    // A held key can arrive as pairs of release and press, both flagged as repeats. If a flagged
    // release counted as a real one, this loop would give five clicks; only the unflagged release
    // after it may complete the click.
    for (int k = 0; k < 5; ++k) {
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    send(QEvent::KeyRelease, false);
    EXPECT_EQ(notes.count(), 1);
}

TEST_F(FlatButtonTest, DotsSampleHasEightSquaresAndRightArrowhead) {
    // The fields after "line=" are the colour, the style (1 for dots, 0 for a solid line), the
    // width and the side of the Y axis, here r for right.
    QAbstractButton *b = button(QStringLiteral("line=255,0,0;1;3;r"));
    const QImage image = grab(b);
    const int m = 10; // the middle row of a 20-pixel button
    for (int j = 0; j < 8; ++j) {
        // The squares are 3 pixels wide with gaps of 4, so their centres are 7 apart: 3, 10, 17
        // and so on up to 52. The pixel at cx + 2 is the first one to the right of a square.
        const int cx = 3 + 7 * j;
        EXPECT_EQ(countPixels(image, Red, QRect(cx - 1, m - 1, 3, 3)), 9) << "square " << j;
        EXPECT_EQ(pixelAt(image, cx + 2, m), Face) << "gap after square " << j;
    }
    // The total of 72 rules out a ninth square and any stray red pixel that the checks on single
    // squares would miss.
    EXPECT_EQ(countPixels(image, Red), 8 * 9);

    // The content of an unpressed button sits one pixel left: its right edge R is 79.
    const int r = b->width() - 1;
    // With r = 79 the tip is at (76, 10). The upper arm runs back to (73, 7), but the lower one
    // stops at (74, 12), so the figure is one pixel shorter below. The count of six after the loop
    // keeps it that way.
    for (QPoint p : {QPoint(r - 6, m - 3), QPoint(r - 5, m - 2), QPoint(r - 4, m - 1),
                     QPoint(r - 3, m), QPoint(r - 4, m + 1), QPoint(r - 5, m + 2)})
        EXPECT_EQ(pixelAt(image, p.x(), p.y()), Black) << p.x() << "," << p.y();
    EXPECT_EQ(countPixels(image, Black), 6);
}

TEST_F(FlatButtonTest, LineSampleWithLeftArrowhead) {
    QAbstractButton *b = button(QStringLiteral("line=255,255,0;0;1;l"));
    const QImage image = grab(b);
    const QColor yellow(255, 255, 0);
    EXPECT_EQ(pixelAt(image, 40, 10), yellow);
    // The row above the line must show the bare face; together with the yellow pixel in row 10
    // this would catch a line that had grown upwards.
    EXPECT_EQ(pixelAt(image, 40, 9), Face) << "one pixel wide";
    EXPECT_EQ(pixelAt(image, 3, 10), Black) << "tip of the left arrowhead (L + 4, m), L = -1";
    EXPECT_EQ(pixelAt(image, b->width() - 3, 10), Face) << "no arrowhead on the right";
}

TEST_F(FlatButtonTest, WidthThatIsNoNumberDrawsOnePixelDots) {
    QAbstractButton *b = button(QStringLiteral("line=255,0,0;1;x;r"));
    const QImage image = grab(b);
    // Dots one pixel wide keep the gap of 4, so they stand 5 apart, from 3 to 38. Eight red pixels
    // in all mean that the unreadable width became 1 instead of dropping the sample.
    EXPECT_EQ(countPixels(image, Red), 8);
    for (int j = 0; j < 8; ++j)
        EXPECT_EQ(pixelAt(image, 3 + 5 * j, 10), Red) << "dot " << j;
}

TEST_F(FlatButtonTest, DisabledLineSampleIsEmbossedWithoutItsColour) {
    QAbstractButton *b = button(QStringLiteral("line=255,0,0;1;3;r"));
    b->setEnabled(false);
    const QImage image = grab(b);
    EXPECT_EQ(countPixels(image, Red), 0);
    EXPECT_EQ(countPixels(image, Black), 0);
    // The first square covers columns 2 to 4 and rows 9 to 11, and its light copy covers 3 to 5
    // and 10 to 12. Pixel (3, 10) belongs to both, so grey there shows that the grey square lies
    // on top, while (5, 12) belongs to the copy alone.
    EXPECT_EQ(pixelAt(image, 3, 10), GreyText) << "the square itself";
    EXPECT_EQ(pixelAt(image, 5, 12), Light) << "its light copy one pixel right and down";
}

TEST_F(FlatButtonTest, HugeLineWidthStillPaints) {
    // A width of 30000 is far beyond the 80-pixel button. Both styles are tried, and the test asks
    // only that some of the colour still shows, not where.
    for (const char *caption : {"line=255,0,0;1;30000;r", "line=255,0,0;0;30000;l"}) {
        QAbstractButton *b = button(QString::fromLatin1(caption));
        EXPECT_GT(countPixels(grab(b), Red), 0) << caption;
    }
}

TEST_F(FlatButtonTest, DropDownCaptionHasItsTriangle) {
    // The two spaces and the d at the end of the caption stand for the drop-down triangle and are
    // not drawn as text.
    QAbstractButton *b = button(QStringLiteral("Project  d"), {80, 20});
    const QImage image = grab(b);
    const int r = b->width() - 1, bottom = b->height();
    // With r = 79 and bottom = 20 the tip is at (71, 15), below a row of three pixels and a row of
    // five. The wider rectangle in the last check must hold just 1 + 3 + 5 = 9 black pixels, so no
    // letter d may reach into it.
    EXPECT_EQ(pixelAt(image, r - 8, bottom - 5), Black);
    EXPECT_EQ(countPixels(image, Black, QRect(r - 9, bottom - 6, 3, 1)), 3);
    EXPECT_EQ(countPixels(image, Black, QRect(r - 10, bottom - 7, 5, 1)), 5);
    EXPECT_EQ(countPixels(image, Black, QRect(r - 12, bottom - 9, 9, 6)), 9) << "nothing else";
}

TEST_F(FlatButtonTest, DisabledCaptionIsEmbossed) {
    QAbstractButton *b = button(QStringLiteral("Project  d"), {80, 20});
    b->setEnabled(false);
    const QImage image = grab(b);
    const int r = b->width() - 1, bottom = b->height();
    // These are the triangle's tip at (71, 15) and the place one pixel right and down of it, (72,
    // 16), where only the light copy can show.
    EXPECT_EQ(pixelAt(image, r - 8, bottom - 5), GreyText);
    EXPECT_EQ(pixelAt(image, r - 7, bottom - 4), Light);
    EXPECT_EQ(countPixels(image, QColor(18, 0, 0)), 0);
}

TEST_F(FlatButtonTest, SymbolCaptionsAreDrawnAsFigures) {
    QAbstractButton *chevrons = button(QStringLiteral(">>"), {20, 20});
    // The content of an unpressed button starts at L = -1 and T = 0, which puts this point at (3,
    // 3).
    EXPECT_EQ(pixelAt(grab(chevrons), 3, 3), Black) << "first chevron at (L + 4, T + 3)";
    QAbstractButton *triangle = button(QStringLiteral(".>"), {20, 20});
    EXPECT_EQ(countPixels(grab(triangle), Black, QRect(2, 8, 7, 1)), 7) << "base row T + 8";
}

TEST_F(FlatButtonTest, FocusIsMarkedAroundTheCaptionButNotOnFigures) {
    window->activateWindow();
    // hasFocus() is true only in the active window, so the test has to wait for activation before
    // it can trust the focus of a button.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    for (const char *caption : {"OK", "Project  d", ">>", "line=255,0,0;1;3;r"}) {
        QAbstractButton *b = button(QString::fromLatin1(caption));
        // The picture without focus is taken just before setFocus(), so the mark is the one
        // difference expected between the two pictures.
        const QImage unfocused = grab(b);
        b->setFocus();
        ASSERT_TRUE(b->hasFocus());
        const bool marked = grab(b) != unfocused;
        // The first character is enough to sort these four captions: those starting with > or l
        // are pure figures and get no mark. "Project  d" also holds a figure, but it has text to
        // mark.
        EXPECT_EQ(marked, caption[0] != '>' && caption[0] != 'l') << caption;
    }
}

struct AccessibleCase {
    const char *caption;
    const char *name;
};

TEST_F(FlatButtonTest, AccessibleNameIsTheCaptionAsReadAloud) {
    // The odd inputs show the fallbacks. A colour part of 300 wraps to 44 (300 - 256), and the
    // result is read as numbers because it has no name. A line that cannot be read becomes solid
    // magenta of width 1, and the axis is left out when its field is missing.
    const AccessibleCase cases[] = {
        {"OK", "OK"},
        {"Project  d", "Project"},
        {"c2 and F-test", "χ² and F-test"},
        {"Save e(k)", "Save ε(k)"},
        {">>", "Browse"},
        {"line=255,0,0;1;3;r", "Line style: dots, red (255, 0, 0), width 3, right Y axis"},
        {"line=255,255,0;0;1;l",
         "Line style: solid line, yellow (255, 255, 0), width 1, left Y axis"},
        {"line=abc", "Line style: solid line, magenta (255, 0, 255), width 1"},
        {"line=300,0,0;1;2", "Line style: dots, colour 44, 0, 0, width 2"},
        {"line=255,0,0;1;30000;r", "Line style: dots, red (255, 0, 0), width 30000, right Y axis"},
    };
    for (const AccessibleCase &c : cases) {
        // The expected names hold Greek letters, so captions are read as UTF-8, and toStdString()
        // gives UTF-8 back for the comparison.
        QAbstractButton *b = button(QString::fromUtf8(c.caption));
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(b);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), QAccessible::Button) << c.caption;
        EXPECT_EQ(a->text(QAccessible::Name).toStdString(), c.name);
    }
}

TEST_F(FlatButtonTest, AccessiblePressNotifiesOnce) {
    QAbstractButton *b = button(QStringLiteral("Project  d"));
    Notifications notes(b);
    QAccessibleActionInterface *actions =
        QAccessible::queryAccessibleInterface(b)->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(notes.codes(), std::vector<int>{0});

    // The same action interface is used again after the button is disabled, so the enabled state
    // has to be looked up at the moment of the press. The count stays at the 1 reached before.
    b->setEnabled(false);
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(notes.count(), 1) << "a disabled button cannot be pressed";
}

} // namespace
