// Curve styles: the style texts, the caption form of the style buttons, and curves drawn as dots
// and as broken polylines.
#include "curvestyle.h"
#include "harness.h"

#include <QPainter>

#include <cmath>
#include <limits>

using namespace orven;
using namespace orven::graph;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();
const QColor Black(0, 0, 0);
const QColor Red(255, 0, 0);

// QImage leaves new pixels uninitialised, so the fill is needed before anything is counted. RGB32
// has no transparency, so a painted pixel compares equal to the opaque colours above.
QImage blackCanvas(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Black);
    return image;
}

// Paints the curve on a fresh black square of `size` pixels a side, so every red pixel found
// afterwards comes from this one call.
QImage drawn(const std::vector<QPointF> &points, const LineSpec &spec, int size = 40) {
    QImage image = blackCanvas(size, size);
    QPainter painter(&image);
    drawCurve(painter, points, spec);
    return image;
}

/// The smallest rectangle holding every pixel of `colour`.
QRect boundsOf(const QImage &image, QColor colour) {
    // Starts as a null rectangle, which a union ignores, so the first match sets the bounds. If no
    // pixel matches, the null rectangle is returned.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

TEST(LineSpecText, UnreadablePartsTakeTheirDefaults) {
    // Each part falls back by itself: an unreadable colour becomes 255,0,255, a missing style 0
    // and a missing width 1. A readable number that is too large for a colour is cut rather than
    // refused, so 300 becomes 300 - 256 = 44. Negative styles are kept as they are.
    struct Case {
        const char *text;
        LineSpec spec;
    } cases[] = {
        {"255,0,0;0;1", {255, 0, 0, 0, 1}},
        {"abc", {255, 0, 255, 0, 1}},
        {"300,0,0;1;2", {44, 0, 0, 1, 2}},
        {"-1,256,511;0;3", {255, 0, 255, 0, 3}}, // the low 8 bits of each number
        {"1,2,3", {1, 2, 3, 0, 1}},
        {"1,2,3;;", {1, 2, 3, 0, 1}},
        {" 7 , 8 , 9 ; 1 ; 4 ", {7, 8, 9, 1, 4}},
        {"1,2,3;70000;-40000", {1, 2, 3, 0, 1}}, // beyond 16 bits: unreadable
        {"1,2,3;-2;30000", {1, 2, 3, -2, 30000}},
        {"1,2,3;0;5;r", {1, 2, 3, 0, 1}}, // a side letter belongs to the caption form only
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseLineSpec(c.text), c.spec) << c.text;
    EXPECT_EQ(FormatLineSpec({255, 0, 0, 0, 1}), "255,0,0;0;1");
}

TEST(CaptionForm, WritesTheSideAndReadsBack) {
    EXPECT_EQ(CaptionForm({255, 0, 0, 1, 3}, AxisSide::Right), "line=255,0,0;1;3;r");
    EXPECT_EQ(CaptionForm({0, 157, 255, 0, 1}, AxisSide::Left), "line=0,157,255;0;1;l");
    // The round trip includes a large width and a negative style and width, so signs and all the
    // digits have to survive the text.
    for (LineSpec spec :
         {LineSpec{200, 0, 0, 0, 1}, LineSpec{0, 0, 0, 1, 30000}, LineSpec{255, 255, 255, -3, -1}})
        for (AxisSide side : {AxisSide::Left, AxisSide::Right}) {
            std::optional<CaptionStyle> read = ParseCaptionForm(CaptionForm(spec, side));
            // The optional is dereferenced next, so a failed parse has to end the test here.
            ASSERT_TRUE(read) << CaptionForm(spec, side);
            EXPECT_EQ(*read, (CaptionStyle{spec, side})) << CaptionForm(spec, side);
        }
}

// The "line=" prefix decides whether a caption is a style at all: without it the result is empty,
// even for a valid style text. Once it is there, bad parts take defaults as in the style text, and
// a missing or unknown side letter means the left axis.
TEST(CaptionForm, ReadsLikeTheStyleText) {
    EXPECT_FALSE(ParseCaptionForm("255,0,0;0;1;r"));
    EXPECT_FALSE(ParseCaptionForm("OK"));
    EXPECT_EQ(ParseCaptionForm("line=abc"), (CaptionStyle{{255, 0, 255, 0, 1}, AxisSide::Left}));
    EXPECT_EQ(ParseCaptionForm("line=300,1,2;1;x;r"),
              (CaptionStyle{{44, 1, 2, 1, 1}, AxisSide::Right}));
    EXPECT_EQ(ParseCaptionForm("line=1,2,3;0;2;q"),
              (CaptionStyle{{1, 2, 3, 0, 2}, AxisSide::Left}));
}

TEST(CurveDots, EachPointIsASquareOfTheWidth) {
    // x − (w − 1) div 2 … x + w − 1 − (w − 1) div 2: width 4 covers 1 pixel before, 2 after.
    struct Case {
        int width, before, after;
    } cases[] = {{1, 0, 0}, {2, 0, 1}, {3, 1, 1}, {4, 1, 2}, {5, 2, 2}, {8, 3, 4}};
    for (const Case &c : cases) {
        // Style 1 selects dots, so no line joins the two points.
        LineSpec spec{255, 0, 0, 1, static_cast<int16_t>(c.width)};
        QImage image = drawn({QPointF(10, 20), QPointF(30, 12)}, spec);
        SCOPED_TRACE(c.width);
        // The points are 20 pixels apart and the widest square is 8, so the squares cannot overlap
        // and their areas simply add up.
        EXPECT_EQ(gui_test::countPixels(image, Red), 2 * c.width * c.width);
        // The left 20 columns hold the first square alone: at width 8 it ends at x = 14, while the
        // second starts at 30 - 3 = 27.
        QRect first = boundsOf(image.copy(0, 0, 20, 40), Red);
        EXPECT_EQ(first,
                  QRect(QPoint(10 - c.before, 20 - c.before), QPoint(10 + c.after, 20 + c.after)));
    }
}

TEST(CurveDots, DotsAreClippedAndSkipNonFinitePoints) {
    QImage image = blackCanvas(40, 40);
    QPainter painter(&image);
    // The clip covers pixels 5 to 34 in both directions. A square of width 4 on (5, 5) would cover
    // 4 to 7, so 3 by 3 pixels of it remain.
    painter.setClipRect(QRect(5, 5, 30, 30));
    drawCurve(
        painter,
        {QPointF(5, 5), QPointF(NaN, 20), QPointF(20, Inf), QPointF(-Inf, NaN), QPointF(20, 20)},
        {255, 0, 0, 1, 4});
    // The painter is ended before the image is read, so that all its painting has reached the
    // pixels.
    painter.end();
    // The square on (5, 5) loses its first row and column to the clip; (20, 20) is whole.
    EXPECT_EQ(gui_test::countPixels(image, Red), 3 * 3 + 4 * 4);
    // The upper corner is the clip's edge; the lower one is the end of the square on (20, 20),
    // which covers 19 to 22. A dot painted for a non-finite point would add pixels or widen these
    // bounds.
    EXPECT_EQ(boundsOf(image, Red), QRect(QPoint(5, 5), QPoint(22, 22)));
}

TEST(CurveLines, NonFinitePointsBreakThePolyline) {
    const LineSpec red{255, 0, 0, 0, 1};
    // Three runs remain between the gaps: a line on y = 5 from x = 2 to 20, a line on y = 30 from
    // x = 20 to 38, and the single point (10, 20).
    QImage image = drawn({QPointF(2, 5), QPointF(20, 5), QPointF(NaN, NaN), QPointF(20, 30),
                          QPointF(38, 30), QPointF(Inf, 30), QPointF(10, 20), QPointF(10, -Inf)},
                         red);
    EXPECT_EQ(gui_test::pixelAt(image, 11, 5), Red);
    EXPECT_EQ(gui_test::pixelAt(image, 30, 30), Red);
    // no line joins the two sides of a gap, nor runs to where an infinite point would lie
    for (int y = 7; y < 29; ++y)
        EXPECT_NE(gui_test::pixelAt(image, 20, y), Red) << y;
    for (int x = 11; x < 19; ++x)
        EXPECT_NE(gui_test::pixelAt(image, x, 25), Red) << x;
    // a finite point alone between two gaps still shows
    EXPECT_EQ(gui_test::pixelAt(image, 10, 20), Red);
    // Rows 6 to 28 leave out both horizontal lines, so the lone point's pixel is the only red one
    // allowed there.
    EXPECT_EQ(gui_test::countPixels(image, Red, QRect(0, 6, 40, 23)), 1);
}

TEST(CurveLines, HugeWidthsAreDrawnHeldToTheLimit) {
    const int16_t stored = 30000;
    // The points run from x = 20 to 180 in steps of 0.04 pixels, far denser than the pixels, so
    // column 100 lies well inside the curve both as a line and as dots.
    std::vector<QPointF> points;
    for (int i = 0; i <= 4000; ++i)
        points.emplace_back(20 + i * 0.04, 100);
    for (int16_t style : {int16_t(0), int16_t(1)}) {
        LineSpec spec{255, 0, 0, style, stored};
        QImage image = drawn(points, spec, 240);
        SCOPED_TRACE(style);
        // The limit applies to the drawing alone; the stored width stays as it was given.
        EXPECT_EQ(spec.width, stored);
        EXPECT_EQ(drawnWidth(spec), MaxDrawnWidth);
        // the middle column of the line is as high as the drawn width
        EXPECT_EQ(gui_test::countPixels(image, Red, QRect(100, 0, 1, 240)), MaxDrawnWidth);
    }
}

TEST(CurveLines, StylesOtherThanDotsArePenStyles) {
    std::vector<QPointF> line{QPointF(2, 20), QPointF(38, 20)};
    const int solid = gui_test::countPixels(drawn(line, {255, 0, 0, 0, 1}), Red);
    const int dotted = gui_test::countPixels(drawn(line, {255, 0, 0, 2, 1}), Red);
    // The line covers both end pixels: x = 2 to 38 is 37 pixels.
    EXPECT_EQ(solid, 37);
    EXPECT_GT(dotted, 0);
    EXPECT_LT(dotted, solid);
    // Style 5 paints nothing, whereas a number that is no known style, such as 99, falls back to
    // the solid line.
    EXPECT_EQ(gui_test::countPixels(drawn(line, {255, 0, 0, 5, 1}), Red), 0);
    EXPECT_EQ(gui_test::countPixels(drawn(line, {255, 0, 0, 99, 1}), Red), solid);
}
