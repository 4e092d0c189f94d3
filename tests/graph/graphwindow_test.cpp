// The graph window driven as a user drives it: its place from the settings and back, the view
// commands, the rubber-band zoom, the readout in its title, the legend of its menu, the flash of
// the current spectrum, and labels that are never cut at the window's edge.
#include "graphview.h"
#include "graphwindow.h"
#include "guiresources.h"
#include "harness.h"
#include "plotfixtures.h"

#include "platform/profile.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <regex>

using namespace orven;
using namespace orven::graph;
using graph_test::curveOf;
using graph_test::makeSpectrum;

namespace {

// Spectra made without a line style of their own draw mu in this colour, so the tests count it to
// find the curve.
const QColor Red(255, 0, 0);
// The complement of red: a pixel of this colour shows that a red curve is flashing.
const QColor Cyan(0, 255, 255);
// Handed to the window as its outer brush and counted pixel for pixel in the label test, so both
// must use this one value.
const QColor Surround(192, 192, 192);

// Keeps an owner, a settings file and a spectrum list around the window under test. A test may
// write settings before open(), because the constructor is what receives the path. Mouse positions
// come from frame(), so the picture has to be rendered before inPlot() is used.
class GraphWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(graph_test::bindAxisModule());
        resources.NormalFont = resources.BoldFont = resources.LabelFont = QApplication::font();
        resources.InFrameBrush = QBrush(QColor(255, 255, 224));
        resources.OutFrameBrush = QBrush(Surround);
        screen = QGuiApplication::primaryScreen()->geometry().size();
        owner.move(10, 20);
        owner.resize(screen.width() / 4, screen.height() / 2);
        // The right edge of the owner, which places the graph window when the settings do not. On
        // a screen 800 wide the owner is 200 wide and this is 210.
        mainRight = 10 + owner.width();
    }
    // Runs before the fixture's members are destroyed, so the window goes before the list and
    // resources it was given. After a test has closed the window the QPointer is null, and
    // deleting null does nothing.
    void TearDown() override { delete graph.data(); }

    // Builds a window from the settings as they are now. It can be called again once the previous
    // window is deleted, which is how a test checks what was remembered.
    void open() {
        graph = new GraphWindow(&owner, settings, resources);
        graph->show();
        QApplication::processEvents();
    }
    Spectrum &add(std::unique_ptr<Spectrum> s) {
        spectra.append(std::move(s));
        return spectra.at(spectra.count() - 1);
    }
    /// Shows the list with spectrum `current` current, rendered and without its flash.
    void showList(int current = 0, bool onlyCurrent = false) {
        graph->showSpectra({&spectra, &spectra.at(current), onlyCurrent, false});
        repaint();
    }
    // Renders at the present limits without a flash. The suppression holds for one repaint only,
    // so it has to be asked for right before repaintAll(); the grab at the end makes the view
    // paint, so that frame() matches the new picture.
    void repaint() {
        graph->suppressNextFlash();
        graph->repaintAll();
        picture();
    }
    QImage picture() { return gui_test::grab(&graph->view()); }
    GraphView &view() { return graph->view(); }
    const PlotFrame &frame() { return view().frame(); }
    /// A point of the plot `dx`, `dy` pixels from its top-left corner.
    QPoint inPlot(int dx, int dy) { return {frame().plot.left + dx, frame().plot.top + dy}; }
    // Passes through the midpoint before the end, so the band is tracked over more than one move.
    // A drag by (2, 50) moves by (1, 25) first.
    void drag(QPoint from, QPoint to) {
        gui_test::press(&view(), from);
        gui_test::moveMouse(&view(), (from + to) / 2);
        gui_test::moveMouse(&view(), to);
        gui_test::release(&view(), to);
    }
    /// Opens the pop-up menu at `at` and clicks its item `text` (none: closes it).
    void chooseFromMenu(QPoint at, const QString &text) {
        gui_test::withPopUpMenu([&] { QTest::mouseClick(&view(), Qt::RightButton, {}, at); }, {},
                                text);
    }
    // The fallback text differs from what the tests expect to be stored, so a key that was not
    // written cannot pass for a value.
    std::string setting(const char *section, const char *key) {
        return platform::ReadProfileString(settings, section, key, "(missing)");
    }

    // Must stay declared before the settings path, whose initialiser calls it; members are
    // initialised in order of declaration.
    gui_test::ScratchDir scratch;
    std::string settings = scratch.file("orven.ini");
    GuiResources resources;
    QWidget owner;
    QSize screen;
    int mainRight = 0;
    // Becomes null by itself when the window is deleted, whether by a test or by closing.
    QPointer<GraphWindow> graph;
    SpectrumList spectra;
};

TEST_F(GraphWindowTest, WithoutAPlaceInTheSettingsItOpensRightOfTheMainWindowAsHighAsIt) {
    open();
    // The std::string makes this a comparison of characters; two plain char pointers would be
    // compared by address.
    EXPECT_EQ(graph->metaObject()->className(), std::string("MIRLOTGraph"));
    EXPECT_TRUE(graph->isWindow());
    EXPECT_EQ(graph->windowTitle(), QStringLiteral("mu(E)"));
    EXPECT_EQ(graph->pos(), QPoint(mainRight, 20));
    EXPECT_EQ(graph->size(), QSize(screen.width() - mainRight, owner.height()));
}

TEST_F(GraphWindowTest, AValueBeyondTheScreenIsReplacedAndThePlaceWrittenBackWhenClosed) {
    // Only the third value, the width, is beyond the screen. The position and the height of 300
    // are kept, and the width becomes the default one, the screen's less mainRight, not what is
    // left from x = 100.
    platform::WriteProfileString(settings, "Positions", "Graph", "100 50 9999 300");
    open();
    EXPECT_EQ(graph->pos(), QPoint(100, 50));
    EXPECT_EQ(graph->size(), QSize(screen.width() - mainRight, 300));

    graph->move(33, 44);
    graph->resize(250, 180);
    QApplication::processEvents();
    graph->close();
    // Closing deletes the window through a deferred delete event. No event loop is running here to
    // deliver it, so it is sent by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(graph.isNull()) << "closing deletes the window";
    EXPECT_EQ(setting("Positions", "Graph"), "33 44 250 180");
}

TEST_F(GraphWindowTest, MaximizeViewOnAConstantCurveGivesATenthAboveAndBelow) {
    // Energies run from 0 to 10 and mu equals the energy, so the whole view ends at 10 on both
    // axes.
    Spectrum &s = add(makeSpectrum(11, [](double e) { return e; }));
    open();
    showList();
    EXPECT_EQ(graph->limits().lymax, 10) << "the first spectra are shown whole";
    (*s.Mu).fill(0.5);
    graph->command(GraphWindow::MaximizeView);
    // A constant 0.5 has no height of its own to scale to, so 0.1 is added on both sides, giving
    // 0.4 to 0.6. The energies are unchanged and xmax stays 10.
    EXPECT_DOUBLE_EQ(graph->limits().lymin, 0.4);
    EXPECT_DOUBLE_EQ(graph->limits().lymax, 0.6);
    EXPECT_EQ(graph->limits().xmax, 10);
}

TEST_F(GraphWindowTest, TheCurrentCurvesAreDrawnAgainAtTheSameLimitsAndNewSpectraWhole) {
    Spectrum &s = add(makeSpectrum(11, [](double e) { return e; }));
    open();
    showList();
    const PlotLimits shown = graph->limits();
    // The pixel where the point will lie once mu at 5 is raised from 5 to 9. It can be worked out
    // beforehand because the limits do not change, and the curve does not pass there yet.
    const QPoint peak = frame().pixelOf(5, 9, AxisSide::Left);
    EXPECT_EQ(gui_test::countPixels(picture(), Red, QRect(peak - QPoint(1, 1), QSize(3, 3))), 0);
    (*s.Mu)[5] = 9;
    graph->command(GraphWindow::RedrawCurrent);
    EXPECT_GT(gui_test::countPixels(picture(), Red, QRect(peak - QPoint(1, 1), QSize(3, 3))), 0);
    EXPECT_EQ(graph->limits(), shown);

    // the spectra let go (a project is loaded): the new ones are shown whole
    graph->showSpectra({});
    spectra.clear();
    add(makeSpectrum(31, [](double e) { return -e; }));
    graph->showSpectra({&spectra, &spectra.at(0), false, false});
    EXPECT_EQ(graph->limits().xmax, 30);
    EXPECT_EQ(graph->limits().lymin, -30);
}

TEST_F(GraphWindowTest, ExtendYWidensTheLeftRangeByAQuarter) {
    add(makeSpectrum(11, [](double e) { return e / 10; }));
    open();
    showList();
    ASSERT_EQ(graph->limits().lymin, 0);
    ASSERT_EQ(graph->limits().lymax, 1);
    const double rymin = graph->limits().rymin;
    graph->command(GraphWindow::ExtendY);
    // A range of 0 to 1 grows by 0.25, half of it at each end. These values are exact in binary,
    // so plain equality works.
    EXPECT_EQ(graph->limits().lymin, -0.125);
    EXPECT_EQ(graph->limits().lymax, 1.125);
    EXPECT_EQ(graph->limits().rymin, rymin) << "no right axis";
}

TEST_F(GraphWindowTest, ADragUnderThreePixelsKeepsTheLimitsALargerOneZoomsToItsCorners) {
    add(makeSpectrum(101, [](double e) { return std::sin(e / 10); }));
    open();
    showList();
    const PlotLimits before = graph->limits();
    const QPoint a = inPlot(40, 30);
    // Two pixels in either direction are too few, however long the other side is: this drag is 2
    // by 50, the next one 50 by 2.
    drag(a, a + QPoint(2, 50));
    EXPECT_EQ(graph->limits(), before);
    EXPECT_FALSE(graph->zooming());
    drag(a, a + QPoint(50, 2));
    EXPECT_EQ(graph->limits(), before);

    // Both corners are read before the drag, since the zoom changes the limits that dataAt() works
    // with.
    const QPointF topLeft = frame().dataAt(a, AxisSide::Left);
    // The far corner counts one pixel inside the drag: a band dragged over 50 pixels ends at the
    // data under pixel 49.
    const QPointF bottomRight = frame().dataAt(a + QPoint(49, 49), AxisSide::Left);
    // Dragging backwards checks that the corners are sorted. Pixel rows grow downwards, so the
    // lower corner gives lymin.
    drag(a + QPoint(50, 50), a); // from the bottom right corner to the top left
    const PlotLimits l = graph->limits();
    EXPECT_DOUBLE_EQ(l.xmin, topLeft.x());
    EXPECT_DOUBLE_EQ(l.xmax, bottomRight.x());
    EXPECT_DOUBLE_EQ(l.lymin, bottomRight.y());
    EXPECT_DOUBLE_EQ(l.lymax, topLeft.y());
    EXPECT_EQ(l.rymin, before.rymin);
    EXPECT_EQ(graph->zoomAxes(), ZoomAxes::Left) << "without a right axis";
}

TEST_F(GraphWindowTest, TheBandIsDrawnInTheOverlayAndARightClickCancelsIt) {
    add(makeSpectrum(101, [](double e) { return e; }));
    open();
    showList();
    const PlotLimits before = graph->limits();
    const QPoint a = inPlot(20, 20), b = inPlot(120, 90);
    gui_test::press(&view(), a);
    gui_test::moveMouse(&view(), b);
    ASSERT_TRUE(graph->zooming());
    const QImage banded = picture();
    // the dotted band's top edge: black dots between its corners
    const int dots =
        gui_test::countPixels(banded, Qt::black, QRect(a.x(), a.y(), b.x() - a.x(), 1));
    // The edge is 100 pixels long. Dots must fill at least a third of it, and a solid line, 100
    // pixels at a ratio of 1, would fail the upper bound.
    EXPECT_GE(dots, (b.x() - a.x()) / 3);
    EXPECT_LT(dots, (b.x() - a.x()) * graph_test::expectedRatio());

    // The right click comes while the left button is still held; the release that follows must
    // then no longer zoom.
    chooseFromMenu(b, {});
    EXPECT_FALSE(graph->zooming());
    gui_test::release(&view(), b);
    EXPECT_EQ(graph->limits(), before);
    EXPECT_EQ(gui_test::countPixels(picture(), Qt::black, QRect(a.x(), a.y(), b.x() - a.x(), 1)),
              0);
}

TEST_F(GraphWindowTest, TheTitleShowsTheDataUnderTheMouse) {
    Spectrum &s = add(makeSpectrum(101, [](double e) { return e / 50 - 1; }));
    open();
    showList();
    const QPoint at = inPlot(60, 40);
    gui_test::moveMouse(&view(), at);
    const std::string title = graph->windowTitle().toStdString();
    EXPECT_TRUE(std::regex_match(title, std::regex(R"(^E=-?\d+\.\d{4}   Y=-?\d+\.\d{4}$)")))
        << title;
    // The title is rebuilt from the frame's own mapping with the same four decimals, so the
    // comparison covers the values as well as the format.
    const QPointF under = frame().dataAt(at, AxisSide::Left);
    EXPECT_EQ(title, QStringLiteral("E=%1   Y=%2")
                         .arg(under.x(), 0, 'f', 4)
                         .arg(under.y(), 0, 'f', 4)
                         .toStdString());

    // A visible derivative brings in the right axis, and with it the third value, Y2. The limits
    // are set anew and the picture rendered before the mouse moves, so that the readout has a
    // right axis to map to.
    s.MuDer.emplace(curveOf(s, [](double) { return 0.02; }));
    s.Params.vis_muDer = true;
    graph->command(GraphWindow::MaximizeView);
    picture();
    gui_test::moveMouse(&view(), at + QPoint(1, 1));
    EXPECT_TRUE(std::regex_match(graph->windowTitle().toStdString(),
                                 std::regex(R"(^E=\S+   Y=\S+   Y2=-?\d+\.\d{4}$)")))
        << graph->windowTitle().toStdString();
}

TEST_F(GraphWindowTest, TheLegendIsSwitchedInTheMenuAndRemembered) {
    add(makeSpectrum(101, [](double e) { return e; }));
    open();
    showList();
    EXPECT_FALSE(graph->legendShown()) << "off by default";
    const QColor frameColour(96, 96, 96);
    // Other parts of the picture may contain this grey too, so the legend's box is recognised by
    // the increase, not by the colour alone.
    const int without = gui_test::countPixels(picture(), frameColour);

    chooseFromMenu(inPlot(50, 50), QStringLiteral("Show legend"));
    EXPECT_TRUE(graph->legendShown());
    EXPECT_EQ(setting("Graph", "Legend"), "1");
    EXPECT_GT(gui_test::countPixels(picture(), frameColour), without + 40) << "the legend's box";

    // A second window over the same settings file shows that the choice was stored and not just
    // kept in the first window.
    delete graph.data();
    open();
    showList();
    EXPECT_TRUE(graph->legendShown()) << "read from the settings";
    // The item keeps its text while the legend is shown, and choosing it again switches the legend
    // off.
    chooseFromMenu(inPlot(50, 50), QStringLiteral("Show legend"));
    EXPECT_FALSE(graph->legendShown());
    EXPECT_EQ(setting("Graph", "Legend"), "0");
}

TEST_F(GraphWindowTest, TheZoomAxisItemsAppearWithARightAxisAndChooseTheAxesZoomed) {
    Spectrum &s = add(makeSpectrum(101, [](double e) { return e; }));
    open();
    showList();
    QStringList items;
    QPoint openedAt;
    gui_test::withPopUpMenu(
        [&] { QTest::mouseClick(&view(), Qt::RightButton, {}, inPlot(30, 30)); },
        [&](QMenu &menu) {
            // Position and texts are copied out while the menu is open, because the menu is not
            // available after the call.
            openedAt = menu.pos();
            for (QAction *a : menu.actions())
                if (!a->isSeparator())
                    items << a->text();
        });
    EXPECT_EQ(items, QStringList({"Maximize view", "Extend Y by 25%", "Show legend",
                                  "Save picture…", "Copy picture"}));
    EXPECT_EQ(openedAt, view().mapToGlobal(inPlot(30, 30)) - QPoint(20, 5))
        << "a little up and left of the mouse";

    s.MuDer.emplace(curveOf(s, [](double e) { return 100 - e; }));
    s.Params.vis_muDer = true;
    graph->command(GraphWindow::MaximizeView);
    picture();
    ASSERT_TRUE(frame().rightAxis);
    chooseFromMenu(inPlot(30, 30), QStringLiteral("Zoom Right Y-Axis"));
    EXPECT_EQ(graph->zoomAxes(), ZoomAxes::Right);
    const PlotLimits before = graph->limits();
    const QPoint a = inPlot(20, 20);
    drag(a, a + QPoint(60, 60));
    // With the right axis chosen, the drag changes the energies and the right range but leaves the
    // left range alone.
    EXPECT_EQ(graph->limits().lymin, before.lymin);
    EXPECT_NE(graph->limits().rymin, before.rymin);
    EXPECT_NE(graph->limits().xmin, before.xmin);
}

// Gestures that claim the left button and add an item to the menu.
class ClaimingGestures : public GraphGestures {
public:
    // Returning true claims the press, so the window starts no zoom. The right button is let
    // through and still opens the menu.
    bool mousePressed(QMouseEvent &e) override { return e.button() == Qt::LeftButton; }
    void addMenuItems(QMenu &menu, QPoint) override {
        // The number set as the item's data is what command() receives when the item is chosen.
        menu.addAction(QStringLiteral("&Delete a point"))->setData(1028);
    }
    void command(int id) override { commands.push_back(id); }
    bool choosingSplineRegion() const override { return dots; }
    std::vector<int> commands;
    bool dots = false;
};

TEST_F(GraphWindowTest, TheEditingGesturesComeFirstAndAddTheirMenuItemsAndCommands) {
    add(makeSpectrum(11, [](double e) { return e; }, {255, 0, 0, 0, 3}));
    open();
    auto gestures = std::make_unique<ClaimingGestures>();
    // The reference is taken before ownership passes to the window, and is valid only as long as
    // the window keeps the gestures.
    ClaimingGestures &g = *gestures;
    graph->setGestures(std::move(gestures));
    showList();
    const PlotLimits before = graph->limits();
    const QPoint a = inPlot(20, 20);
    drag(a, a + QPoint(60, 60));
    EXPECT_EQ(graph->limits(), before) << "the press was the gesture's";

    chooseFromMenu(inPlot(40, 40), QStringLiteral("&Delete a point"));
    EXPECT_EQ(g.commands, std::vector<int>{1028});
    // An id that is not one of the window's own commands is passed on to the gestures, after the
    // 1028 from the menu.
    graph->command(1008); // a command of the main window for the gestures
    EXPECT_EQ(g.commands, (std::vector<int>{1028, 1008}));

    // mu as dots while a region of the base-line spline is chosen: the points, no line between
    auto redAt = [&](QPointF p) {
        const QImage image = picture();
        return gui_test::pixelAt(image, qRound(p.x()), qRound(p.y())) == Red;
    };
    const QPointF point = frame().pixelOf(4, 4, AxisSide::Left);
    // Halved as floating point, so the midpoint is rounded to a pixel only once, when it is looked
    // up.
    const QPointF between = (point + QPointF(frame().pixelOf(5, 5, AxisSide::Left))) / 2;
    // Unless the midpoint is more than three pixels away, the dot of a pen of width 3 could cover
    // it and the last check would mean nothing.
    ASSERT_GT(std::abs(between.x() - point.x()), 3) << "points apart";
    EXPECT_TRUE(redAt(point) && redAt(between));
    g.dots = true;
    // The flag is read when the curves are rendered; the cached picture would still show the line.
    repaint();
    EXPECT_TRUE(redAt(point));
    EXPECT_FALSE(redAt(between));
}

TEST_F(GraphWindowTest, TheCurrentSpectrumFlashesInComplementaryColoursWhenOthersAreShown) {
    add(makeSpectrum(101, [](double e) { return e / 100; }, {0, 0, 255, 0, 1}));
    add(makeSpectrum(101, [](double e) { return 1 - e / 100; }));
    open();
    showList(1);
    // showList() has used up its suppression on its own repaint, so this one flashes.
    graph->repaintAll();
    EXPECT_GT(gui_test::countPixels(picture(), Cyan), 50);
    QTest::qWait(GraphView::FlashMilliseconds + 80);
    EXPECT_EQ(gui_test::countPixels(picture(), Cyan), 0);
    EXPECT_GT(gui_test::countPixels(picture(), Red), 50);

    // after a step that asked for no flash, the next repaint shows none; the one after does
    graph->suppressNextFlash();
    graph->repaintAll();
    EXPECT_EQ(gui_test::countPixels(picture(), Cyan), 0);
    graph->repaintAll();
    EXPECT_GT(gui_test::countPixels(picture(), Cyan), 50);
    // Lets the flash run out, so that cyan found below could not be left over from it.
    QTest::qWait(GraphView::FlashMilliseconds + 80);

    // the current spectrum alone does not flash
    graph->showSpectra({&spectra, &spectra.at(1), true, false});
    graph->repaintAll();
    EXPECT_EQ(gui_test::countPixels(picture(), Cyan), 0);
}

TEST_F(GraphWindowTest, LabelsAndTitlesAreNeverCutAtTheWindowsEdge) {
    // Ranges chosen for awkward labels: large energies, four-digit values of both signs, small
    // fractions and negative energies, the last two with a right axis as well.
    struct Case {
        double e0, e1, mu0, mu1;
        bool derivative;
    } cases[] = {{8900, 9100, 0, 1.2, false},
                 {0, 1, -1000, 1000, false},
                 {10000, 20000, 0.001, 0.002, true},
                 {-7.5, 3.25, -0.5, 0.25, true}};
    Spectrum &s = add(makeSpectrum(201, [](double) { return 0; }));
    open();
    for (QSize size : {QSize(400, 300), QSize(700, 500)})
        for (const Case &c : cases) {
            graph->resize(size);
            for (int i = 0; i <= 200; ++i) {
                (*s.Energy)[static_cast<size_t>(i)] = c.e0 + (c.e1 - c.e0) * i / 200;
                (*s.Mu)[static_cast<size_t>(i)] = c.mu0 + (c.mu1 - c.mu0) * i / 200;
            }
            // The derivative is set in each case, but only the flag below makes it visible. For
            // 10000 to 20000 it runs from 0 to 0.1, for -7.5 to 3.25 only to about 0.0001.
            s.MuDer.emplace(curveOf(s, [&](double e) { return (e - c.e0) * 1e-5; }));
            s.Params.vis_muDer = c.derivative;
            graph->showSpectra({&spectra, &s, false, false});
            graph->command(GraphWindow::MaximizeView);
            const QImage image = picture();
            const QSize logical = view().size();
            // The outermost line of pixels on each side of the view. A label running over the edge
            // would leave its colour there.
            const QRect ring[] = {QRect(0, 0, logical.width(), 1),
                                  QRect(0, logical.height() - 1, logical.width(), 1),
                                  QRect(0, 0, 1, logical.height()),
                                  QRect(logical.width() - 1, 0, 1, logical.height())};
            SCOPED_TRACE(QStringLiteral("%1 … %2 at %3 × %4")
                             .arg(c.e0)
                             .arg(c.e1)
                             .arg(size.width())
                             .arg(size.height())
                             .toStdString());
            for (const QRect &edge : ring)
                EXPECT_EQ(gui_test::countPixels(image, Surround, edge),
                          edge.width() * edge.height() * graph_test::expectedRatio() *
                              graph_test::expectedRatio());
            // the labels are there: dark pixels left of, below and (with a derivative) right of
            // the plot
            const Rect16 p = frame().plot;
            // Counts in logical pixels. The surround has a lightness of 192, well above the bound
            // of 100, so only text and lines count.
            auto dark = [&](QRect area) {
                int n = 0;
                for (int y = area.top(); y <= area.bottom(); ++y)
                    for (int x = area.left(); x <= area.right(); ++x)
                        n += gui_test::pixelAt(image, x, y).lightness() < 100;
                return n;
            };
            // The areas stop short of the plot so that its frame is not counted as text. With the
            // plot's bottom at 250 in a view 300 high, the strip below covers rows 252 to 298.
            EXPECT_GT(dark(QRect(0, p.top, p.left - 1, p.bottom - p.top)), 20);
            EXPECT_GT(dark(QRect(p.left, p.bottom + 2, p.right - p.left,
                                 logical.height() - p.bottom - 3)),
                      20);
            if (c.derivative) {
                EXPECT_GT(dark(QRect(p.right + 2, p.top, logical.width() - p.right - 3,
                                     p.bottom - p.top)),
                          20);
            }
        }
}

} // namespace
