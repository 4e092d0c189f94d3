// The graph view: axes and curves rendered into a cached picture, the overlay painted over it,
// and the mapping between the picture's pixels and the data. The test program runs once as it
// is and once at a device-pixel ratio of 2 (QT_SCALE_FACTOR).
#include "curvestyle.h"
#include "graphview.h"
#include "harness.h"

#include "shell/libraries.h"

#include <QPainter>

#include <cmath>
#include <functional>
#include <limits>

using namespace orven;
using namespace orven::graph;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();
const QColor Red(255, 0, 0);

bool bindAxisModule() {
    static Libraries libs;
    static bool bound = libs.bind(ORVEN_BIN_DIR, {"axisdraw"});
    return bound;
}

/// A spectrum of `count` points at energies 0, 1, … with mu = f(E), drawn in `style`.
std::unique_ptr<Spectrum> makeSpectrum(int count, const std::function<double(double)> &f,
                                       LineSpec style = {255, 0, 0, 0, 1}) {
    auto s = CreateSpectrum("t.dat", SpectrumKind::Full, nullptr, "/data/t.dat");
    s->LastIndex = static_cast<int16_t>(count - 1);
    for (int i = 0; i < count; ++i) {
        (*s->Energy)[static_cast<size_t>(i)] = i;
        (*s->Mu)[static_cast<size_t>(i)] = f(i);
    }
    s->Params.WorkFirst = 0;
    s->Params.WorkLast = static_cast<int16_t>(count - 1);
    s->Params.vis_mu = true;
    s->Params.style(Style::Mu) = style;
    return s;
}

double expectedRatio() {
    bool ok = false;
    double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? factor : 1.0;
}

class GraphViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bindAxisModule());
        view.resize(400, 300);
    }
    /// Shows the list with its first spectrum current.
    void showList() { view.show(&spectra, spectra.count() ? &spectra.at(0) : nullptr, false); }
    Spectrum &add(std::unique_ptr<Spectrum> s) {
        spectra.append(std::move(s));
        return spectra.at(spectra.count() - 1);
    }
    /// Curve pixels near the logical pixel `p` (the 3 × 3 pixels around it).
    int curvePixelsNear(const QImage &image, QPoint p, QColor colour = Red) {
        return gui_test::countPixels(image, colour, QRect(p - QPoint(1, 1), QSize(3, 3)));
    }

    SpectrumList spectra;
    GraphView view;
};

} // namespace

TEST_F(GraphViewTest, NonFiniteValuesBreakTheCurveAndStayOutOfTheLimits) {
    Spectrum &s = add(makeSpectrum(101, [](double) { return 1.0; }));
    for (auto [i, v] : {std::pair{0, NaN}, {1, Inf}, {50, NaN}, {51, -Inf}, {100, NaN}})
        (*s.Mu)[static_cast<size_t>(i)] = v;
    (*s.Energy)[99] = Inf;
    // another spectrum reaches further left, so the plot's left edge lies left of the first
    // finite point of the first one
    Spectrum &wide = add(makeSpectrum(101, [](double) { return 1.5; }, {0, 0, 255, 0, 1}));
    for (int i = 0; i <= 100; ++i)
        (*wide.Energy)[static_cast<size_t>(i)] = i - 50;
    showList();
    QImage image = gui_test::grab(&view);

    const PlotLimits &l = view.frame().limits;
    for (double v : {l.xmin, l.xmax, l.lymin, l.lymax, l.rymin, l.rymax})
        EXPECT_TRUE(std::isfinite(v)) << v;
    EXPECT_EQ(l.xmin, -50);
    EXPECT_EQ(l.xmax, 98);

    const Rect16 plot = view.frame().plot;
    const int row = view.pixelOf(50, 1.0).y();
    const QRect inside(QPoint(plot.left, plot.top), QPoint(plot.right, plot.bottom));
    const int drawn = gui_test::countPixels(image, Red, inside);
    EXPECT_GT(drawn, 100);
    // every curve pixel lies along mu = 1: nothing runs off towards a far point
    EXPECT_EQ(gui_test::countPixels(image, Red, QRect(inside.left(), row - 1, inside.width(), 3)),
              drawn);
    // nothing between the plot's left edge and the first finite point (E = 2; a pixel is left
    // to the pen's round cap), and nothing in the gap around E = 50 and 51
    const int firstX = view.pixelOf(2, 1).x();
    EXPECT_EQ(gui_test::countPixels(
                  image, Red, QRect(QPoint(plot.left, plot.top), QPoint(firstX - 2, plot.bottom))),
              0);
    const int gapFrom = view.pixelOf(49, 1).x() + 2, gapTo = view.pixelOf(52, 1).x() - 2;
    ASSERT_LT(gapFrom, gapTo);
    EXPECT_EQ(
        gui_test::countPixels(image, Red, QRect(QPoint(gapFrom, row - 1), QPoint(gapTo, row + 1))),
        0);
}

TEST_F(GraphViewTest, MappingMatchesThePictureWithinOnePixel) {
    Spectrum &s = add(makeSpectrum(201, [](double e) { return std::sin(e / 30) * 2 + e / 100; }));
    showList();
    QImage image = gui_test::grab(&view);
    EXPECT_DOUBLE_EQ(image.devicePixelRatio(), expectedRatio());
    EXPECT_EQ(image.size(), view.size() * expectedRatio());

    const PlotFrame &frame = view.frame();
    ASSERT_TRUE(frame.mapped);
    const double pixelX =
        (frame.limits.xmax - frame.limits.xmin) / (frame.plot.right - frame.plot.left - 2);
    const double pixelY =
        (frame.limits.lymax - frame.limits.lymin) / (frame.plot.bottom - frame.plot.top - 2);
    for (int i = 0; i <= 200; i += 10) {
        double e = (*s.Energy)[static_cast<size_t>(i)], mu = (*s.Mu)[static_cast<size_t>(i)];
        QPoint p = view.pixelOf(e, mu);
        SCOPED_TRACE(i);
        EXPECT_GT(curvePixelsNear(image, p), 0);
        // the data under that pixel (where the mouse would be) is the point's, within a pixel
        QPointF under = view.dataAt(p);
        EXPECT_LE(std::abs(under.x() - e), pixelX);
        EXPECT_LE(std::abs(under.y() - mu), pixelY);
    }
    // the first and last point lie one pixel inside the frame
    EXPECT_EQ(view.pixelOf(frame.limits.xmin, frame.limits.lymin),
              QPoint(frame.plot.left + 1, frame.plot.bottom - 1));
    EXPECT_EQ(view.pixelOf(frame.limits.xmax, frame.limits.lymax),
              QPoint(frame.plot.right - 1, frame.plot.top + 1));
}

TEST_F(GraphViewTest, PictureIsRenderedAgainOnlyWhenInvalidatedOrResized) {
    Spectrum &s = add(makeSpectrum(101, [](double) { return 1.0; }));
    showList();
    gui_test::grab(&view);
    const QPoint before = view.pixelOf(50, 1.0);
    (*s.Mu)[50] = 2.0; // a peak the picture does not know of yet

    QImage stale = gui_test::grab(&view);
    EXPECT_GT(curvePixelsNear(stale, before), 0);
    EXPECT_EQ(view.frame().limits.lymax, 1.55);

    view.invalidate();
    QImage fresh = gui_test::grab(&view);
    EXPECT_DOUBLE_EQ(view.frame().limits.lymax, 2.05);
    EXPECT_GT(curvePixelsNear(fresh, view.pixelOf(50, 2.0)), 0);

    const Rect16 small = view.frame().plot;
    view.resize(500, 350);
    gui_test::grab(&view);
    EXPECT_GT(view.frame().plot.right, small.right);
    EXPECT_GT(view.frame().plot.bottom, small.bottom);
}

TEST_F(GraphViewTest, OverlayIsPaintedOverThePictureWithoutRenderingIt) {
    Spectrum &s = add(makeSpectrum(101, [](double) { return 1.0; }));
    showList();
    gui_test::grab(&view);
    const QPoint onCurve = view.pixelOf(50, 1.0);
    (*s.Mu).fill(1.2); // not shown until the picture is rendered again

    const QColor band(0, 0, 255);
    const QRect rectangle(onCurve - QPoint(40, 30), QSize(81, 61));
    view.setOverlay([&](QPainter &p) {
        p.setPen(QPen(band, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rectangle);
    });
    QImage withBand = gui_test::grab(&view);
    EXPECT_GE(gui_test::countPixels(withBand, band, QRect(rectangle.topLeft(), QSize(81, 1))),
              81 * expectedRatio());
    EXPECT_GT(curvePixelsNear(withBand, onCurve), 0);

    view.setOverlay({});
    QImage without = gui_test::grab(&view);
    EXPECT_EQ(gui_test::countPixels(without, band), 0);
    EXPECT_GT(curvePixelsNear(without, onCurve), 0);
}

TEST_F(GraphViewTest, CurrentSpectrumIsDrawnLastInItsColourOthersDarker) {
    const LineSpec green{0, 200, 0, 0, 1};
    add(makeSpectrum(
        101, [](double e) { return e < 50 ? 1.0 : 2.0; }, green));
    Spectrum &other = add(makeSpectrum(101, [](double) { return 1.0; }, {255, 0, 0, 0, 3}));
    view.show(&spectra, &spectra.at(0), false);
    QImage image = gui_test::grab(&view);

    const QColor dark = colourOf(other.Params.style(Style::Mu)).darker(160);
    const QColor darker(dark.red(), dark.green(), dark.blue()); // as 8-bit components
    // where both run together the current one lies on top
    EXPECT_GT(curvePixelsNear(image, view.pixelOf(25, 1.0), colourOf(green)), 0);
    EXPECT_EQ(gui_test::pixelAt(image, view.pixelOf(25, 1.0).x(), view.pixelOf(25, 1.0).y()),
              colourOf(green));
    // where they part, the other one shows darker, three pixels wide
    const QPoint apart = view.pixelOf(75, 1.0);
    EXPECT_EQ(gui_test::countPixels(image, darker, QRect(apart.x(), apart.y() - 3, 1, 7)),
              3 * expectedRatio() * expectedRatio());
    EXPECT_EQ(gui_test::countPixels(image, Red), 0);

    view.show(&spectra, &spectra.at(0), true);
    EXPECT_EQ(gui_test::countPixels(gui_test::grab(&view), darker), 0);
}

TEST_F(GraphViewTest, WithoutAFinitePointOnlyTheBackgroundIsPainted) {
    add(makeSpectrum(11, [](double) { return NaN; }));
    showList();
    QImage image = gui_test::grab(&view);
    EXPECT_FALSE(view.frame().mapped);
    EXPECT_EQ(gui_test::countPixels(image, view.palette().color(QPalette::Window)),
              image.width() * image.height());
    EXPECT_EQ(view.dataAt(QPoint(10, 10)), QPointF());
}
