// ReliefFrame: raised and sunken, single and double rectangles from the palette's light and
// shadow colours, the gap of a double frame from its text, and a frame that never takes input.
#include "controls.h"
#include "harness.h"

#include <QAccessible>

#include <gtest/gtest.h>

using namespace ctrlpack_test;
using gui_test::grab;
using gui_test::pixelAt;

namespace {

class ReliefFrameTest : public ::testing::Test {
protected:
    // Style and text are set as properties by name, so the test works through a plain QWidget. At
    // the default size of 40 by 30 the middle row is 15, which the gap test uses directly.
    QWidget *frame(int styleBits, const char *text, QSize size = {40, 30}) {
        QWidget *f = makeControl("ReliefFrame", window.get(), QRect(QPoint(10, 10), size));
        f->setProperty("styleBits", styleBits);
        f->setProperty("text", QString::fromLatin1(text));
        return f;
    }

    std::unique_ptr<QWidget> window = makeWindow();
};

// The colours of a rectangle inset by d: its left and top edges, its right and bottom edges.
void expectRectangle(const QImage &image, int d, QColor topLeft, QColor bottomRight) {
    // The image is measured in device pixels. Dividing by the ratio gives the logical size, so a
    // 40 by 30 frame yields r = 39 and b = 29 on a high-density screen too.
    const int r = image.width() / image.devicePixelRatio() - 1;
    const int b = image.height() / image.devicePixelRatio() - 1;
    // The edges are probed at their middles, (20, 15) for the default size, away from the corners
    // where the two colours meet.
    const int midX = (r + 1) / 2, midY = (b + 1) / 2;
    EXPECT_EQ(pixelAt(image, d, midY), topLeft) << "left edge at inset " << d;
    EXPECT_EQ(pixelAt(image, midX, d), topLeft) << "top edge at inset " << d;
    EXPECT_EQ(pixelAt(image, r - d, midY), bottomRight) << "right edge at inset " << d;
    EXPECT_EQ(pixelAt(image, midX, b - d), bottomRight) << "bottom edge at inset " << d;
}

TEST_F(ReliefFrameTest, ConvexDoubleFrameIsARidgeThreePixelsWide) {
    const QImage image = grab(frame(0x0, "3"));
    // The outer rectangle is light at the top left and the inner one has the colours swapped,
    // which makes the band between them look raised. The text "3" puts the inner one at inset 3
    // and leaves insets 1 and 2 in the background colour.
    expectRectangle(image, 0, Light, Shadow);
    expectRectangle(image, 3, Shadow, Light);
    expectRectangle(image, 1, Background, Background);
    expectRectangle(image, 2, Background, Background);
}

TEST_F(ReliefFrameTest, ConcaveDoubleFrameIsAGroove) {
    // Bit 0x1 swaps the colours of both rectangles, so the same band looks sunken.
    const QImage image = grab(frame(0x1, "2"));
    expectRectangle(image, 0, Shadow, Light);
    expectRectangle(image, 2, Light, Shadow);
}

TEST_F(ReliefFrameTest, SimpleFramesHaveOneRectangle) {
    // Bit 0x2 asks for a single rectangle, and 0x3 adds the sunken look. The text "3" must then
    // have no effect, which is why inset 3 is checked for plain background.
    const QImage sunken = grab(frame(0x3, "3"));
    expectRectangle(sunken, 0, Shadow, Light);
    expectRectangle(sunken, 1, Background, Background);
    expectRectangle(sunken, 3, Background, Background);
    expectRectangle(grab(frame(0x2, "")), 0, Light, Shadow);
}

struct GapCase {
    const char *text;
    int gap;
};

TEST_F(ReliefFrameTest, GapIsReadFromTheFirstTwoCharacters) {
    // The first two characters are read together as one number: "12 px" gives 12 and " 5" gives 5.
    // "4x" is not a number as a whole, so it falls back to 1 like an empty text and does not give
    // 4.
    const GapCase cases[] = {{"3", 3}, {" 5", 5}, {"12 px", 12}, {"", 1}, {"x", 1}, {"4x", 1}};
    for (const GapCase &c : cases) {
        const QImage image = grab(frame(0x0, c.text));
        // In style 0x0 the inner rectangle's left edge is in the shadow colour, so the gap can be
        // read along row 15. The background one pixel further in shows that the line is found at
        // its exact place.
        EXPECT_EQ(pixelAt(image, c.gap, 15), Shadow) << "text \"" << c.text << "\"";
        EXPECT_EQ(pixelAt(image, c.gap + 1, 15), Background) << "text \"" << c.text << "\"";
    }
}

TEST_F(ReliefFrameTest, ControlUnderTheFrameStillGetsItsClicks) {
    QWidget *button = makeControl("FlatButton", window.get(), QRect(20, 20, 60, 20));
    QWidget *f = frame(0x0, "3", {100, 50});
    // The frame spans (10, 10) to (110, 60) and so covers the whole button. Raising it makes sure
    // that it lies on top, otherwise the click would prove nothing.
    f->raise();
    Notifications notes(button);
    windowClick(button, button->rect().center());
    EXPECT_EQ(notes.codes(), std::vector<int>{0});
    // Point (50, 30) lies inside both widgets. childAt() passes over widgets that are transparent
    // to the mouse, so it has to find the button below the frame.
    EXPECT_EQ(window->childAt(50, 30), button);
}

TEST_F(ReliefFrameTest, AccessibleAsGroupOrSeparator) {
    EXPECT_EQ(QAccessible::queryAccessibleInterface(frame(0x0, "3"))->role(),
              QAccessible::Grouping);
    // This frame is a single one and just one pixel high, so it acts as a line between controls
    // and not as a box around them.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(frame(0x2, "", {100, 1}))->role(),
              QAccessible::Separator);
}

} // namespace
