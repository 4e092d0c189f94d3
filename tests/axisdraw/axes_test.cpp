// AXES painted on an image (offscreen platform), and the C exports as the program calls them.
#include "axisdraw.h"
#include "platform/modules.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace {

// The colours differ from one another so that a single pixel tells which drawing step painted it
// last; BeforeColour marks pixels that no step has touched.
const QColor PlotColour(255, 255, 224);
const QColor SurroundColour(160, 160, 160);
const QColor OutlineColour(0, 0, 255);
const QColor BeforeColour(0, 0, 0);
const QColor LightGrey(192, 192, 192);
const QColor DarkGrey(127, 127, 127);
const QColor White(255, 255, 255);
constexpr uint32_t TickColourValue = 0xC0C0C0; // ticks are drawn in its complement
// The complement per channel: 0xFF - 0xC0 = 0x3F, which is 63.
const QColor TickColour(63, 63, 63);
constexpr uint32_t LabelColourValue = 0x0000FF; // red in the low byte
const QColor LabelColour(255, 0, 0);

struct Limits {
    double xmin = 0, xmax = 100, lymin = 0, lymax = 1, rymin = 0, rymax = 40;
};

// The sign of a step selects the mode: a positive one asks AXES to choose a step and write it
// back, a negative one is a fixed step that stays as given, and 0 draws neither ticks nor labels
// for that axis.
AxisSettings Settings(float xStep, float yStep) {
    AxisSettings s;
    // Clears the fields not set below, among them the minor tick choices, so tests start without
    // minor ticks.
    std::memset(&s, 0, sizeof s);
    s.XStep = xStep;
    s.YStep = yStep;
    s.XFixed = s.YFixed = 1;
    s.XFont.structSize = s.YFont.structSize = sizeof(CHOOSEFONT);
    s.XFont.rgbColors = s.YFont.rgbColors = LabelColourValue;
    return s;
}

/// An image to draw on, with the font, brushes and pen the graph window uses.
class Canvas {
public:
    // The plot rectangle starts as the whole image; AXES later shrinks it to make room for the
    // labels.
    explicit Canvas(int width = 400, int height = 300)
        : image(width, height, QImage::Format_RGB32), font("DejaVu Sans") {
        font.setPixelSize(11);
        font.setStyleStrategy(QFont::NoAntialias); // label pixels are exactly the label colour
        image.fill(BeforeColour);
        plot = {0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height)};
    }

    // Both s and plot are changed by the call: AXES stores the steps it chose and the reduced
    // rectangle. Tests read their edges from plot afterwards, and a second draw on the same canvas
    // would start from the smaller rectangle.
    void draw(int16_t flags, AxisSettings &s, Limits l = {}, QWidget *window = nullptr) {
        QPainter painter(&image);
        painter.setPen(OutlineColour);
        painter.setBrush(Qt::NoBrush);
        QBrush surround(SurroundColour), inside(PlotColour);
        AXES(flags, &painter, &font, &font, window, &surround, &inside, TickColourValue, &s, &plot,
             l.xmin, l.xmax, l.lymin, l.lymax, l.rymin, l.rymax);
    }

    QColor at(int x, int y) const { return image.pixelColor(x, y); }

    // Counts matching pixels with right and bottom excluded. The area is cut to the image, so a
    // caller may pass bounds beyond it.
    int count(const QColor &colour, int left, int top, int right, int bottom) const {
        int n = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
            for (int x = std::max(left, 0); x < std::min(right, image.width()); ++x)
                n += at(x, y) == colour;
        return n;
    }

    QFontMetrics metrics() const { return QFontMetrics(font, &image); }
    /// The margin of `chars` label characters.
    int labelPixels(int chars) const {
        QFontMetrics m = metrics();
        // A font weight of 400 adds one pixel to the average width: at an average of 6, three
        // characters take (6 + 1) * 3 = 21 pixels.
        return static_cast<int>(
            std::lround((m.averageCharWidth() + static_cast<int>(font.weight()) / 400.0) * chars));
    }

    // Maps through the current plot rectangle and the left axis limits, so it has to be called
    // after draw to match the painted ticks.
    Point16 pixel(double x, double y, const Limits &l) const {
        Point16 p;
        DATA2CLIENT(x, y, &p, &plot, l.xmin, l.xmax, l.lymin, l.lymax);
        return p;
    }

    QImage image;
    QFont font;
    Rect16 plot;
};

TEST(Axes, ShrinksThePlotRectangleAndWritesBackAutomaticSteps) {
    Canvas canvas;
    AxisSettings s = Settings(2.5f, 1.0f);
    canvas.draw(3, s);
    // X 0 … 100: s = 20, m = 2, step 20; left Y 0 … 1: step 0.2
    EXPECT_EQ(s.XStep, 20.0f);
    EXPECT_EQ(s.YStep, 0.2f);
    // left labels "0.0" … "1.0" (3 characters), right labels "0" … "40" (2 characters)
    EXPECT_EQ(canvas.plot.left, canvas.labelPixels(3) + 2);
    EXPECT_EQ(canvas.plot.right, 400 - (canvas.labelPixels(2) + 4));
    EXPECT_EQ(canvas.plot.top, 2);
    EXPECT_EQ(canvas.plot.bottom, 300 - (canvas.metrics().height() + 1));
}

TEST(Axes, ZeroStepsDrawNoTicksOrLabels) {
    Canvas canvas;
    AxisSettings s = Settings(0, 0);
    canvas.draw(3, s);
    EXPECT_EQ(s.XStep, 0.0f);
    EXPECT_EQ(s.YStep, 0.0f);
    const Rect16 r = canvas.plot;
    // These are the margins without labels: 3 pixels at the left and right (400 - 397) and 2 at
    // the top and bottom (300 - 298).
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.right, 397);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.bottom, 298);
    EXPECT_EQ(canvas.count(LabelColour, 0, 0, 400, 300), 0);
    EXPECT_EQ(canvas.count(TickColour, 0, 0, 400, 300), 0);
}

TEST(Axes, FillsOutlinesAndBordersTheRectangle) {
    Canvas canvas;
    AxisSettings s = Settings(0, 0);
    canvas.draw(3, s);
    // The middles mx and my keep the edge checks away from the corners, where two lines meet.
    const int L = canvas.plot.left, T = canvas.plot.top, R = canvas.plot.right,
              B = canvas.plot.bottom, mx = (L + R) / 2, my = (T + B) / 2;
    EXPECT_EQ(canvas.at(0, 0), SurroundColour);
    EXPECT_EQ(canvas.at(399, 299), SurroundColour);
    EXPECT_EQ(canvas.at(L - 2, my), SurroundColour);
    EXPECT_EQ(canvas.at(mx, my), PlotColour);
    // the caller's pen outlines the top and left edge; the border draws over the others
    EXPECT_EQ(canvas.at(mx, T), OutlineColour);
    EXPECT_EQ(canvas.at(L, my), OutlineColour);
    EXPECT_EQ(canvas.at(mx, B), LightGrey);
    EXPECT_EQ(canvas.at(R, my), LightGrey);
    EXPECT_EQ(canvas.at(R, T), LightGrey);
    // Outside the plot a dark line runs along the top and left and a white one along the bottom
    // and right. The corner at (R + 1, T - 1) belongs to the white line and the one at (L - 1, T -
    // 1) to the dark line.
    EXPECT_EQ(canvas.at(mx, T - 1), DarkGrey);
    EXPECT_EQ(canvas.at(L - 1, my), DarkGrey);
    EXPECT_EQ(canvas.at(L - 1, T - 1), DarkGrey);
    EXPECT_EQ(canvas.at(mx, B + 1), White);
    EXPECT_EQ(canvas.at(R + 1, my), White);
    EXPECT_EQ(canvas.at(R + 1, T - 1), White);
    // each line stops before its end point
    EXPECT_EQ(canvas.at(R + 1, T - 2), SurroundColour);
    EXPECT_EQ(canvas.at(L - 1, B), SurroundColour);
}

TEST(Axes, WindowBoundsTheSurroundFill) {
    Canvas canvas(500, 400);
    QWidget window;
    window.resize(400, 300);
    // Window and plot are both 400 by 300 on a 500 by 400 image, so pixels from column 400 or row
    // 300 onwards must keep the colour they had before.
    canvas.plot = {0, 0, 400, 300};
    AxisSettings s = Settings(0, 0);
    canvas.draw(3, s, {}, &window);
    EXPECT_EQ(canvas.at(399, 299), SurroundColour);
    EXPECT_EQ(canvas.at(450, 350), BeforeColour);
    EXPECT_EQ(canvas.at(450, 10), BeforeColour);
}

TEST(Axes, FixedStepTicksEveryStepAndStays) {
    Canvas canvas;
    AxisSettings s = Settings(-0.5f, 0);
    Limits l;
    l.xmax = 5;
    canvas.draw(3, s, l);
    EXPECT_EQ(s.XStep, -0.5f);
    const int B = canvas.plot.bottom;
    // Steps of 0.5 over 0 … 5 give 11 ticks, the one at each limit included.
    for (int k = 0; k <= 10; ++k) {
        int x = canvas.pixel(0.5 * k, 0, l).x;
        SCOPED_TRACE(k);
        // major ticks run from B − 1 up to, not including, B − 5
        EXPECT_EQ(canvas.at(x, B - 1), TickColour);
        EXPECT_EQ(canvas.at(x, B - 4), TickColour);
        EXPECT_EQ(canvas.at(x, B - 5), PlotColour);
        if (k < 10) {
            // Halfway between two ticks the row stays clear, which shows that no minor ticks were
            // drawn.
            EXPECT_EQ(canvas.at(canvas.pixel(0.5 * k + 0.25, 0, l).x, B - 1), PlotColour);
        }
    }
    EXPECT_GT(canvas.count(LabelColour, 0, B + 2, 400, 300), 0);
}

TEST(Axes, MinorTicksAreShorter) {
    Canvas canvas;
    AxisSettings s = Settings(-0.5f, -0.5f);
    s.XMinor = 1; // 2 intervals
    s.YMinor = 3; // 5 intervals
    Limits l;
    l.xmax = 5;
    l.lymax = 5;
    canvas.draw(2, s, l);
    const int L = canvas.plot.left, B = canvas.plot.bottom;
    // Two intervals in a step of 0.5 put minor ticks 0.25 apart, so 0.75 is a minor tick between
    // the major ones at 0.5 and 1.0.
    int x = canvas.pixel(0.75, 0, l).x;
    EXPECT_EQ(canvas.at(x, B - 1), TickColour);
    EXPECT_EQ(canvas.at(x, B - 2), TickColour);
    EXPECT_EQ(canvas.at(x, B - 3), PlotColour);
    // Five intervals in a step of 0.5 put minor ticks 0.1 apart: 0.6 is a minor tick, 2 pixels
    // long, while 1.0 is a major one, 4 pixels long.
    int y = canvas.pixel(0, 0.6, l).y;
    EXPECT_EQ(canvas.at(L, y), TickColour);
    EXPECT_EQ(canvas.at(L + 1, y), TickColour);
    EXPECT_EQ(canvas.at(L + 2, y), PlotColour);
    int major = canvas.pixel(0, 1.0, l).y;
    EXPECT_EQ(canvas.at(L + 3, major), TickColour);
    EXPECT_EQ(canvas.at(L + 4, major), PlotColour);
}

// Bit 0 of the flags turns on the right axis and bit 1 the left one, so 3 gives both.
TEST(Axes, FlagsChooseTheLabelledYAxes) {
    struct Case {
        int16_t flags;
        bool left, right;
    };
    for (Case c :
         {Case{0, false, false}, Case{1, false, true}, Case{2, true, false}, Case{3, true, true}}) {
        SCOPED_TRACE(c.flags);
        Canvas canvas;
        // An X step of 0 keeps X ticks and labels off the canvas, so whatever the counts below
        // find belongs to a Y axis.
        AxisSettings s = Settings(0, 1.0f);
        canvas.draw(c.flags, s);
        const int L = canvas.plot.left, T = canvas.plot.top, R = canvas.plot.right,
                  B = canvas.plot.bottom;
        EXPECT_EQ(canvas.count(LabelColour, 0, 0, L - 1, 300) > 0, c.left);
        EXPECT_EQ(canvas.count(LabelColour, R + 2, 0, 400, 300) > 0, c.right);
        EXPECT_EQ(canvas.count(TickColour, L, T, L + 4, B) > 0, c.left);
        EXPECT_EQ(canvas.count(TickColour, R - 4, T, R, B) > 0, c.right);
        // the left step is found and stored whichever axes are labelled
        EXPECT_EQ(s.YStep, 0.2f);
    }
}

TEST(Axes, RightAxisTicksPointInwardsFromTheRightEdge) {
    Canvas canvas;
    AxisSettings s = Settings(0, 1.0f);
    Limits l;
    canvas.draw(1, s, l);
    const int R = canvas.plot.right;
    Point16 p;
    // Canvas::pixel uses the left axis limits, so the right axis needs its own conversion here.
    // The value 20 lies in the middle of 0 … 40.
    DATA2CLIENT(l.xmin, 20, &p, &canvas.plot, l.xmin, l.xmax, l.rymin, l.rymax);
    EXPECT_EQ(canvas.at(R - 4, p.y), TickColour);
    EXPECT_EQ(canvas.at(R - 1, p.y), TickColour);
    EXPECT_EQ(canvas.at(R - 5, p.y), PlotColour);
}

TEST(Axes, RestoresThePainterState) {
    Canvas canvas;
    AxisSettings s = Settings(2.5f, 1.0f);
    // Differs from the label font in family and size, so a label font left behind in the painter
    // would show in the last check.
    QFont callerFont("DejaVu Serif");
    callerFont.setPixelSize(17);
    // Calls AXES directly because Canvas::draw creates its own painter, whose state is gone when
    // it returns.
    QPainter painter(&canvas.image);
    painter.setPen(OutlineColour);
    painter.setBrush(Qt::NoBrush);
    painter.setFont(callerFont);
    QBrush surround(SurroundColour), inside(PlotColour);
    AXES(3, &painter, &canvas.font, &canvas.font, nullptr, &surround, &inside, TickColourValue, &s,
         &canvas.plot, 0, 100, 0, 1, 0, 40);
    EXPECT_EQ(painter.pen().color(), OutlineColour);
    EXPECT_EQ(painter.brush().style(), Qt::NoBrush);
    EXPECT_EQ(painter.font(), callerFont);
}

TEST(Axes, UnusableNumbersDrawWithoutFailing) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    // The four cases are all NaN, infinite or huge limits, ranges of zero width, and reversed
    // ranges.
    for (Limits l : {Limits{nan, nan, nan, nan, nan, nan}, Limits{0, inf, -inf, inf, 0, 1e300},
                     Limits{5, 5, 1, 1, 2, 2}, Limits{100, 0, 1, 0, 40, 0}}) {
        SCOPED_TRACE(l.xmax);
        Canvas canvas;
        AxisSettings s = Settings(std::nanf(""), 1.0f);
        s.XMinor = 4;
        s.YMinor = 9; // outside the table: no minor ticks
        canvas.draw(3, s, l);
        // The NaN step passed in must have been replaced by a usable one, even where the limits
        // offer nothing to derive it from.
        EXPECT_TRUE(std::isfinite(s.XStep));
        EXPECT_GT(s.XStep, 0);
        EXPECT_GE(canvas.plot.left, 2);
        EXPECT_LT(canvas.plot.left, canvas.plot.right);
        EXPECT_LE(canvas.plot.right, 397);
    }
}

TEST(Axes, MissingArgumentsLeaveEverythingAlone) {
    Canvas canvas;
    AxisSettings s = Settings(2.5f, 1.0f);
    QPainter painter(&canvas.image);
    // Null settings in the first call, a null painter in the second and a painter that was never
    // begun in the third must each leave their arguments alone. These calls come first because the
    // last one does change the step and the rectangle.
    AXES(3, &painter, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, &canvas.plot, 0, 100,
         0, 1, 0, 1);
    EXPECT_EQ(canvas.plot.left, 0);
    AXES(3, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, &s, &canvas.plot, 0, 100, 0, 1,
         0, 1);
    EXPECT_EQ(s.XStep, 2.5f);
    QPainter inactive;
    AXES(3, &inactive, nullptr, nullptr, nullptr, nullptr, nullptr, 0, &s, &canvas.plot, 0, 100, 0,
         1, 0, 1);
    EXPECT_EQ(s.XStep, 2.5f);
    // without fonts and brushes the painter's own font is measured and nothing is filled
    AXES(3, &painter, nullptr, nullptr, nullptr, nullptr, nullptr, 0, &s, &canvas.plot, 0, 100, 0,
         1, 0, 1);
    EXPECT_EQ(s.XStep, 20.0f);
    // Without labels the left edge would be 3, so a larger value shows that label text was
    // measured.
    EXPECT_GT(canvas.plot.left, 3);
}

// The lookup goes by plain name, so it succeeds only for functions exported with C linkage; a C++
// mangled name would not be found.
TEST(Exports, AllSixAreFoundByName) {
    auto module = platform::Module::open("axisdraw.so", ORVEN_BIN_DIR);
    ASSERT_TRUE(module);
    for (const char *name :
         {"AXES", "GETMANTISSA", "GETEPOWER", "DEL0INPOWER", "DATA2CLIENT", "CLIENT2DATA"})
        EXPECT_NE(module->entry(name), nullptr) << name;
}

// Passes text as a length byte followed by the characters and returns the edited text. The length
// must fit in one byte, so text may hold at most 255 characters; the buffer of 258 then still has
// 2 guard bytes behind it.
std::string Compacted(const std::string &text) {
    unsigned char buffer[258];
    std::memset(buffer, '#', sizeof buffer);
    buffer[0] = static_cast<unsigned char>(text.size());
    std::memcpy(buffer + 1, text.data(), text.size());
    DEL0INPOWER(buffer);
    // what lies beyond the original text is never touched
    for (size_t i = text.size() + 1; i < sizeof buffer; ++i)
        EXPECT_EQ(buffer[i], '#') << "byte " << i << " of '" << text << "'";
    return std::string(reinterpret_cast<char *>(buffer + 1), buffer[0]);
}

TEST(Exports, Del0InPowerEditsTheLengthPrefixedText) {
    // A zero exponent disappears completely along with the leading blank. Otherwise the sign of a
    // negative exponent stays and just its leading zeros go, so "-0010" becomes "-10".
    EXPECT_EQ(Compacted(" 1.50000000000000E+0000"), "1.50000000000000");
    EXPECT_EQ(Compacted("-2.5E-0003"), "-2.5e-3");
    EXPECT_EQ(Compacted("1.5e-0010"), "1.5e-10");
    EXPECT_EQ(Compacted("  12.5"), "12.5");
    EXPECT_EQ(Compacted(""), "");
    EXPECT_EQ(Compacted(std::string(255, ' ')), "");
    // 240 blanks and 10 characters make a length of 250, which as a signed byte would be negative.
    std::string longest = std::string(240, ' ') + "1.25E+0003";
    EXPECT_EQ(Compacted(longest), "1.25e+3");
    // A null pointer must be accepted without a crash.
    DEL0INPOWER(nullptr);
}

TEST(Exports, MantissaAndPower) {
    // 1250 is 1.25 times 10 to the power 3, and -0.02 is -2.0 times 10 to the power -2: the sign
    // stays with the mantissa. Zero and NaN have no such form and are checked for a result of 0.
    EXPECT_FLOAT_EQ(GETMANTISSA(1250), 1.25f);
    EXPECT_EQ(GETEPOWER(1250), 3);
    EXPECT_FLOAT_EQ(GETMANTISSA(-0.02f), -2.0f);
    EXPECT_EQ(GETEPOWER(-0.02f), -2);
    EXPECT_EQ(GETMANTISSA(0), 0);
    EXPECT_EQ(GETEPOWER(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(Exports, CoordinatesRoundTripAndClampToTheScreen) {
    // The limits map one pixel inside the rectangle: x runs from 21 to 619, a span of 598, and y
    // from 409 up to 11, a span of 398, because pixel rows count downwards.
    const Rect16 r{20, 10, 620, 410};
    Point16 p;
    DATA2CLIENT(7100, 0, &p, &r, 7100, 7200, 0, 2);
    EXPECT_EQ(p.x, 21);
    EXPECT_EQ(p.y, 409);
    DATA2CLIENT(7200, 2, &p, &r, 7100, 7200, 0, 2);
    EXPECT_EQ(p.x, 619);
    EXPECT_EQ(p.y, 11);

    const int screen = QGuiApplication::primaryScreen()->geometry().width();
    // Unclamped, x would lie some 598 million pixels to the right. The screen's width bounds both
    // coordinates, y as well as x.
    DATA2CLIENT(7100 + 1e6 * 100, 2 + 1e6 * 2, &p, &r, 7100, 7200, 0, 2);
    EXPECT_EQ(p.x, screen);
    EXPECT_EQ(p.y, -screen);

    double x, y;
    // The centre of the rectangle: (320 - 21) / 598 and (409 - 210) / 398 are both 0.5, which
    // stands for x = 7150 and y = 1.
    CLIENT2DATA(&x, &y, 320, 210, &r, 7100, 7200, 0, 2);
    DATA2CLIENT(x, y, &p, &r, 7100, 7200, 0, 2);
    EXPECT_EQ(p.x, 320);
    EXPECT_EQ(p.y, 210);
    // pixels outside the rectangle map outside the limits, without clamping
    CLIENT2DATA(&x, &y, 21 - 598, 409 + 398, &r, 7100, 7200, 0, 2);
    // One full span to the left of the lower limit gives 7100 - 100 = 7000, and one full span
    // below gives 0 - 2 = -2.
    EXPECT_DOUBLE_EQ(x, 7000);
    EXPECT_DOUBLE_EQ(y, -2);
}

} // namespace

int main(int argc, char **argv) {
    // Qt picks its platform plugin when the application object is constructed, so the variable
    // must be set before that. The object in turn has to exist before the tests use fonts, widgets
    // or the primary screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
