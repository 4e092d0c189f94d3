// The graph view: axes and curves rendered into a cached picture at the limits it is given, the
// flash of the current spectrum and the overlay painted over it, and the mapping between the
// picture's pixels and the data. The test program runs once as it is and once at a device-pixel
// ratio of 2 (QT_SCALE_FACTOR).
#include "curvestyle.h"
#include "fullview.h"
#include "graphview.h"
#include "harness.h"
#include "plotfixtures.h"

#include <QPainter>
#include <QTest>

#include <cmath>
#include <limits>

using namespace orven;
using namespace orven::graph;
using graph_test::expectedRatio;
using graph_test::makeSpectrum;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();
const QColor Red(255, 0, 0);
const QColor Cyan(0, 255, 255); // the complement of red

class GraphViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(graph_test::bindAxisModule());
        view.resize(400, 300);
    }
    Spectrum &add(std::unique_ptr<Spectrum> s) {
        spectra.append(std::move(s));
        return spectra.at(spectra.count() - 1);
    }
    /// Shows the list with spectrum `current` current at the full view of what it shows.
    void showList(int current = 0, bool onlyCurrent = false) {
        PlotContent content;
        content.spectra = &spectra;
        content.current = &spectra.at(current);
        content.onlyCurrent = onlyCurrent;
        view.setContent(content);
        view.setLimits(fullViewLimits(*content.current, content.others(), PlotLimits{}));
        view.redraw(false);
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
    EXPECT_EQ(l.xmax, 100);
    EXPECT_EQ(l.lymin, 1.0);
    EXPECT_EQ(l.lymax, 1.5);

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

TEST_F(GraphViewTest, PictureIsRenderedAgainOnlyWhenRedrawnOrResized) {
    Spectrum &s = add(makeSpectrum(101, [](double e) { return e / 100; }));
    showList();
    gui_test::grab(&view);
    const QPoint before = view.pixelOf(50, 0.5);
    (*s.Mu)[50] = 0.9; // a peak the picture does not know of yet

    QImage stale = gui_test::grab(&view);
    EXPECT_GT(curvePixelsNear(stale, before), 0);
    EXPECT_EQ(curvePixelsNear(stale, view.pixelOf(50, 0.9)), 0);

    view.redraw(false);
    QImage fresh = gui_test::grab(&view);
    EXPECT_GT(curvePixelsNear(fresh, view.pixelOf(50, 0.9)), 0);
    EXPECT_EQ(view.frame().limits.lymax, 1.0) << "the limits stay until they are set";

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
    (*s.Mu).fill(1.05); // not shown until the picture is rendered again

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

TEST_F(GraphViewTest, EverySpectrumInItsOwnStyleTheCurrentOneOnTop) {
    const LineSpec green{0, 200, 0, 0, 1};
    add(makeSpectrum(
        101, [](double e) { return e < 50 ? 1.0 : 2.0; }, green));
    add(makeSpectrum(101, [](double) { return 1.0; }, {255, 0, 0, 0, 3}));
    showList(0);
    view.setLimits({0, 100, 0, 3, 0, 1});
    view.redraw(false);
    QImage image = gui_test::grab(&view);

    // where both run together the current one lies on top
    const QPoint together = view.pixelOf(25, 1.0);
    EXPECT_EQ(gui_test::pixelAt(image, together.x(), together.y()), colourOf(green));
    // where they part, the other one shows in its own colour, three pixels wide
    const QPoint apart = view.pixelOf(75, 1.0);
    EXPECT_EQ(gui_test::countPixels(image, Red, QRect(apart.x(), apart.y() - 3, 1, 7)),
              3 * expectedRatio() * expectedRatio());

    showList(0, true);
    EXPECT_EQ(gui_test::countPixels(gui_test::grab(&view), Red), 0);
}

TEST_F(GraphViewTest, TheFlashShowsTheCurrentCurvesComplementedForAMoment) {
    add(makeSpectrum(101, [](double e) { return e / 100; }));
    add(makeSpectrum(101, [](double e) { return 1 - e / 100; }, {0, 0, 255, 0, 1}));
    showList(0);
    view.redraw(true);
    QImage flashing = gui_test::grab(&view);
    const QPoint onCurrent = view.pixelOf(20, 0.2);
    ASSERT_TRUE(view.flashing());
    EXPECT_GT(curvePixelsNear(flashing, onCurrent, Cyan), 0);
    EXPECT_EQ(curvePixelsNear(flashing, onCurrent, Red), 0);
    // the other spectrum keeps its colour
    const QPoint onOther = view.pixelOf(20, 0.8);
    EXPECT_GT(curvePixelsNear(flashing, onOther, QColor(0, 0, 255)), 0);

    QTest::qWait(GraphView::FlashMilliseconds + 80);
    EXPECT_FALSE(view.flashing());
    QImage after = gui_test::grab(&view);
    EXPECT_EQ(gui_test::countPixels(after, Cyan), 0);
    EXPECT_GT(curvePixelsNear(after, onCurrent), 0);
}

TEST_F(GraphViewTest, GuideLinesKnotsAndRegionMarkersLieWhereTheirDataLie) {
    Spectrum &s = add(makeSpectrum(101, [](double e) { return e / 100; }));
    SpectrumParams &p = s.Params;
    p.Normalize = 1;   // the guide at 1 and the post-edge markers
    p.WhereEnergy = 1; // the reference energy's line
    p.ReperEnergy = 30;
    p.BaseLine = 1; // knots
    p.BaseLineNKnots = 2;
    p.style(Style::Base) = {255, 255, 0, 0, 1};
    KnotTable &knots = p.BaseLineKnots.emplace();
    knots[0] = {20, 0.2};
    knots[1] = {60, 0.6};
    p.BaseLineKnotFlags.emplace()[0] = 1;
    p.PostedgeFirst = 70;
    p.PostedgeLast = 90;
    showList();
    view.setLimits({0, 100, -0.5, 1.5, 0, 1});
    view.redraw(false);
    const QImage image = gui_test::grab(&view);
    const double area = expectedRatio() * expectedRatio();
    const Rect16 plot = view.frame().plot;

    // the guide across the plot, but where the reference line and mu cross it
    const int guide = view.pixelOf(0, 1.0).y();
    EXPECT_GE(gui_test::countPixels(image, QColor(127, 127, 127),
                                    QRect(plot.left, guide, plot.right - plot.left, 1)),
              (plot.right - plot.left - 12) * expectedRatio());
    const int reference = view.pixelOf(30, 0).x();
    EXPECT_GE(gui_test::countPixels(image, QColor(0, 255, 0),
                                    QRect(reference, plot.top, 1, plot.bottom - plot.top)),
              (plot.bottom - plot.top - 3) * expectedRatio());

    // the glued knot red, the free one green, each 3 × 3 in a black rim
    const QPoint glued = view.pixelOf(20, 0.2), free = view.pixelOf(60, 0.6);
    EXPECT_EQ(gui_test::countPixels(image, Red, QRect(glued - QPoint(1, 1), QSize(3, 3))),
              9 * area);
    EXPECT_EQ(
        gui_test::countPixels(image, QColor(0, 255, 0), QRect(free - QPoint(1, 1), QSize(3, 3))),
        9 * area);
    EXPECT_EQ(gui_test::countPixels(image, Qt::black, QRect(free - QPoint(2, 2), QSize(5, 5))),
              16 * area);

    // a white bar two pixels wide on mu at each boundary, its ends in mu's colour
    for (double e : {70.0, 90.0}) {
        const QPoint at = view.pixelOf(e, e / 100);
        SCOPED_TRACE(e);
        EXPECT_EQ(gui_test::countPixels(image, Qt::white, QRect(at.x(), at.y() - 8, 2, 17)),
                  34 * area);
        EXPECT_EQ(gui_test::countPixels(image, Red, QRect(at.x(), at.y() - 10, 2, 2)), 4 * area);
        EXPECT_EQ(gui_test::countPixels(image, Red, QRect(at.x(), at.y() + 9, 2, 2)), 4 * area);
    }
}

TEST_F(GraphViewTest, WithoutTheAxisModuleOrACurrentSpectrumOnlyTheSurroundIsPainted) {
    PlotAppearance appearance;
    appearance.outFrame = QBrush(QColor(10, 20, 30));
    view.setAppearance(appearance);
    view.setContent({});
    view.redraw(false);
    QImage image = gui_test::grab(&view);
    EXPECT_FALSE(view.frame().mapped);
    EXPECT_EQ(gui_test::countPixels(image, QColor(10, 20, 30)), image.width() * image.height());
    EXPECT_EQ(view.dataAt(QPoint(10, 10)), QPointF());
}
