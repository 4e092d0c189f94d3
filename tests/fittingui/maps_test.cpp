// The χ² maps of the statistics dialog driven through its controls on the fitted example: a
// decomposed map with its correlation, region and grid file, an exact map painted while it is
// computed and stopped by a click, and the pixel counts held to the room of the dialog.
#include "arrows.h"
#include "statistics_fixture.h"

#include "fitting/mapfile.h"
#include "fitting/ui/mapview.h"
#include "spectra/numbers.h"

#include "platform/profile.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>

#include <fstream>
#include <sstream>

using namespace fittingui_test;
using namespace orven::fittingui;
using gui_test::control;

namespace {

// Surfer's value of a grid node without data.
const std::string Blank = "1.70141e+38";

// A grid file in the Surfer ASCII format read back: its counts, ranges, value range and the
// grid lines from the bottom row up.
struct Grid {
    // Left empty when the file has fewer than five lines, so a comparison of the tag also notices
    // a missing or truncated file.
    std::string tag;
    int nx = 0, ny = 0;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0;
    // The values stay as text, so a test can compare how a number was written and not just its
    // size.
    std::vector<std::vector<std::string>> rows;
    // Starts true and is cleared by the first line found without a carriage return.
    bool crlf = true;
};

// The file is taken in binary mode so that its carriage returns reach the check below. A file that
// cannot be opened gives no lines, and the grid comes back with its defaults.
Grid readGrid(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    Grid g;
    std::istringstream lines(bytes.str());
    std::string line;
    std::vector<std::string> all;
    while (std::getline(lines, line)) {
        // getline has taken the line feed, so a line ended by CR LF still has its '\r' at the
        // back. It is removed because the first line is later compared whole with the tag.
        if (line.empty() || line.back() != '\r')
            g.crlf = false;
        else
            line.pop_back();
        all.push_back(line);
    }
    // The header is five lines: the tag, the counts and the ranges of x, y and z. With fewer, the
    // indexing below would run past the end.
    if (all.size() < 5)
        return g;
    g.tag = all[0];
    std::istringstream(all[1]) >> g.nx >> g.ny;
    std::istringstream(all[2]) >> g.xmin >> g.xmax;
    std::istringstream(all[3]) >> g.ymin >> g.ymax;
    std::istringstream(all[4]) >> g.zmin >> g.zmax;
    // Whatever follows the header becomes one row per line, in file order. A blank line would
    // become an empty row, so the tests' row counts also notice stray lines.
    for (size_t k = 5; k < all.size(); ++k) {
        std::istringstream words(all[k]);
        std::vector<std::string> row;
        for (std::string w; words >> w;)
            row.push_back(w);
        g.rows.push_back(row);
    }
    return g;
}

// Starts where a user has the fit made, the dialog open and the map area unfolded, but no map
// computed yet.
class MapTest : public StatisticsDialogTest {
protected:
    void SetUp() override {
        StatisticsDialogTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone. Without this check
        // the lines below would go on with an example that may not exist.
        if (HasFatalFailure())
            return;
        FitDefaultFormula(*example);
        openStatistics();
        gui_test::click(control(dialog(), 725));
    }
    MapView *view() { return control<MapView>(dialog(), 320); }
    QWidget *room() { return dialog()->findChild<QWidget *>(QStringLiteral("mapRoom")); }
    // Text that does not parse as a number reads as -99.
    double number(int id) { return orven::ParseReal(text(id).toStdString()).value_or(-99); }
};

TEST_F(MapTest, MappingOpensTheAreaWithItsRanges) {
    EXPECT_EQ(text(725), QStringLiteral("Hide Map"));
    EXPECT_TRUE(control(dialog(), 310)->isVisible());
    EXPECT_TRUE(enabled(310));
    EXPECT_FALSE(enabled(311));
    EXPECT_EQ(text(304), QStringLiteral("100"));
    // 100 pixels and a one-pixel frame on either side make 102.
    EXPECT_EQ(view()->size(), QSize(102, 102));
    const orven::CurvatureTable &t = dialog()->statistics().table();
    // Table entries count from 1. The X range, 302 to 303, must enclose the fitted value of the
    // first parameter, and the Y range, 306 to 307, that of the second.
    EXPECT_LT(number(302), t.entry(1).value);
    EXPECT_GT(number(303), t.entry(1).value);
    EXPECT_LT(number(306), t.entry(2).value);
    EXPECT_GT(number(307), t.entry(2).value);
    const int expanded = dialog()->height();
    gui_test::click(control(dialog(), 725));
    EXPECT_EQ(text(725), QStringLiteral("Mapping..."));
    EXPECT_FALSE(control(dialog(), 310)->isVisible());
    EXPECT_LT(dialog()->height(), expanded - 200) << "the dialog gives the map's room back";
    gui_test::click(control(dialog(), 725));
    EXPECT_EQ(dialog()->height(), expanded);
}

TEST_F(MapTest, ADecomposedMapShowsItsCorrelationAndIsSavedAsAGridFile) {
    ASSERT_TRUE(checked(325));
    // The click returns after the map has been computed, which is why the results can be read
    // straight away and the button says "Start" again.
    gui_test::click(control(dialog(), 310));
    EXPECT_EQ(text(310), QStringLiteral("Start"));
    const QString correlation = text(421);
    EXPECT_FALSE(correlation.isEmpty());
    EXPECT_NE(correlation, QStringLiteral("-----"));
    EXPECT_TRUE(control(dialog(), 421)->isVisible());
    EXPECT_TRUE(text(313).startsWith(QStringLiteral("Z level(max=1) =")))
        << text(313).toStdString();
    ASSERT_TRUE(enabled(311));
    // The finished map: the maximum in red, the profiles in yellow.
    const QImage picture = view()->picture();
    EXPECT_EQ(gui_test::countPixels(picture, QColor(255, 0, 0)), 1);
    EXPECT_GT(gui_test::countPixels(picture, QColor(255, 255, 0)), 100);

    // The chooser reads savePath when the button is clicked and takes an empty path as cancelled,
    // so the path is set first.
    savePath = scratch.file("map.grd");
    gui_test::click(control(dialog(), 311));
    EXPECT_EQ(saveKeys, std::vector<std::string>{"map"});
    const Grid g = readGrid(savePath);
    EXPECT_EQ(g.tag, "DSAA");
    EXPECT_TRUE(g.crlf);
    EXPECT_EQ(g.nx, 100);
    EXPECT_EQ(g.ny, 100);
    // The file writes the ranges with one digit less than the edits show them.
    EXPECT_NEAR(g.xmin, number(302), 1e-4 * std::abs(number(302)));
    EXPECT_NEAR(g.ymax, number(307), 1e-4 * std::abs(number(307)));
    EXPECT_EQ(g.zmin, 0);
    EXPECT_EQ(g.zmax, 1);
    ASSERT_EQ(g.rows.size(), 100u);
    // Densities are scaled to a maximum of 1. At least one cell is asked for, not exactly one,
    // since a neighbour very close to the maximum may round to the same text.
    int maxima = 0;
    for (const auto &row : g.rows) {
        ASSERT_EQ(row.size(), 100u);
        for (const std::string &v : row) {
            maxima += v == "1.000e+0";
            EXPECT_NE(v, Blank);
        }
    }
    EXPECT_GE(maxima, 1);
    // The first grid line is the bottom row of the map, the row of ymin; the file holds the
    // densities the dialog shows.
    const orven::Chi2Map &map = dialog()->map();
    // Twelve columns are compared: 1, 10, 19 and so on to 100. Cells count from 1 with row 1 at
    // the top, so row 100 is the one the file writes first.
    for (int column = 1; column <= 100; column += 9) {
        const size_t cell = static_cast<size_t>(map.cellIndex(column, 100));
        EXPECT_EQ(g.rows[0][static_cast<size_t>(column - 1)],
                  orven::MapValueText(map.layer(orven::MapMode::Decomposed).density[cell]));
    }
}

TEST_F(MapTest, AMapThatCannotBeWrittenIsReported) {
    gui_test::click(control(dialog(), 310));
    // The folder does not exist, so the write fails after the chooser has already accepted the
    // path.
    savePath = scratch.file("no such folder/map.grd");
    gui_test::click(control(dialog(), 311));
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].caption, "Error");
    EXPECT_EQ(messages.boxes[0].icon, platform::Icon::Exclamation);
    // Searching backwards from position 0 makes this a prefix test; what the message says after
    // the path is left open.
    EXPECT_EQ(messages.boxes[0].text.rfind("Cannot write the file " + savePath, 0), 0u)
        << messages.boxes[0].text;
}

TEST_F(MapTest, AnExactMapIsPaintedColumnByColumnAndAClickStopsIt) {
    type(304, QStringLiteral("24"));
    type(308, QStringLiteral("18"));
    ASSERT_EQ(view()->size(), QSize(26, 20));
    gui_test::click(control(dialog(), 324));
    // While the map is computed: count its repaints, and once a few columns are painted
    // click "Stop", as a user does.
    int paints = 0, columnsSeen = 0;
    QString caption;
    // The filter returns false so that the view still receives its events and paints as usual.
    struct PaintCounter : QObject {
        int &count;
        explicit PaintCounter(int &c) : count(c) {}
        bool eventFilter(QObject *, QEvent *e) override {
            count += e->type() == QEvent::Paint;
            return false;
        }
    } counter(paints);
    view()->installEventFilter(&counter);
    // Runs from the event loop while the click on "Start" further down has not returned yet. It
    // captures itself by reference in order to queue itself again, so it has to outlive the run.
    std::function<void()> watch = [&] {
        const QImage picture = view()->picture();
        columnsSeen = 0;
        // Counts the pixels of the middle row that are no longer white, one for each column, as a
        // measure of how far the painting has come.
        for (int x = 0; x < picture.width(); ++x)
            columnsSeen += picture.pixelColor(x, picture.height() / 2) != QColor(Qt::white);
        if (columnsSeen >= 5) {
            // Read before the click, because stopping the map turns the caption back to "Start".
            caption = text(310);
            gui_test::click(control(dialog(), 310));
            return;
        }
        // A zero timer hands control back to the computation between two looks. Looping here
        // instead would keep further columns from being painted.
        QTimer::singleShot(0, watch);
    };
    // Queued ahead of the click, since the click does not return until the map has stopped.
    QTimer::singleShot(0, watch);
    gui_test::click(control(dialog(), 310));
    view()->removeEventFilter(&counter);
    EXPECT_EQ(caption, QStringLiteral("Stop"));
    EXPECT_EQ(text(310), QStringLiteral("Start"));
    EXPECT_GE(paints, 4) << "the map is repainted as its columns come";
    const orven::MapLayer &exact = dialog()->map().layer(orven::MapMode::Exact);
    ASSERT_TRUE(exact.ready);
    // A cell the map did not reach holds a negative density. Row 1 can speak for its whole column
    // because the map grows column by column.
    int reached = 0;
    for (int column = 1; column <= 24; ++column)
        reached += exact.density[static_cast<size_t>(dialog()->map().cellIndex(column, 1))] >= 0;
    EXPECT_GE(reached, 5);
    EXPECT_LT(reached, 24) << "the click stopped the map";

    savePath = scratch.file("exact.grd");
    gui_test::click(control(dialog(), 311));
    const Grid g = readGrid(savePath);
    ASSERT_EQ(g.rows.size(), 18u);
    // If 5 columns were reached, words 0 to 4 of a line are numbers and words 5 to 23 are blank.
    for (const auto &row : g.rows) {
        ASSERT_EQ(row.size(), 24u);
        for (int column = 0; column < 24; ++column)
            EXPECT_EQ(row[static_cast<size_t>(column)] == Blank, column >= reached)
                << "column " << column + 1;
    }
    // The exact map evaluated the fit around the fitted point; the curves show that point again.
    EXPECT_TRUE(messages.boxes.empty()) << ::testing::PrintToString(messages.texts());
}

TEST_F(MapTest, PixelCountsAreHeldToTheRoomWithArrowsForTheRest) {
    // The room bounds the size of the view with its frame.
    const QSize space = room()->size();
    EXPECT_FALSE(control(dialog(), 431)->isVisible());
    type(304, QStringLiteral("500"));
    EXPECT_EQ(view()->width(), space.width()) << "cut to the room";
    EXPECT_TRUE(control(dialog(), 431)->isVisible());
    type(304, QStringLiteral("1"));
    EXPECT_EQ(view()->width(), space.width()) << "one pixel is refused";
    type(304, QStringLiteral("80"));
    EXPECT_EQ(view()->width(), 82);
    EXPECT_FALSE(control(dialog(), 431)->isVisible());
    type(308, QStringLiteral("500"));
    EXPECT_EQ(view()->height(), space.height());
    EXPECT_TRUE(control(dialog(), 432)->isVisible());
    // The view arrows run the readout past the map by the pixels cut.
    ClickArrow(control(dialog(), 432), false);
    ClickArrow(control(dialog(), 432), false);
    // Two clicks of ten pixels shift the view by 20, so mouse row 7 reads as 7 + 20 = 27 while the
    // column stays 5. This needs a room that cuts at least 20 of the 500 pixels.
    gui_test::moveMouse(view(), QPoint(5, 7));
    EXPECT_TRUE(text(313).startsWith(QStringLiteral("(5,27)=("))) << text(313).toStdString();
    gui_test::moveMouse(view(), QPoint(0, 7));
    EXPECT_EQ(text(313), QString()) << "the frame is no part of the map";
}

TEST_F(MapTest, TheReadoutShowsTheDensityUnderTheMouse) {
    gui_test::click(control(dialog(), 310));
    const orven::Chi2Map &map = dialog()->map();
    // The frame takes position 0 and cells count from 1, so in a view that is not shifted the
    // mouse position is also the cell number.
    gui_test::moveMouse(view(), QPoint(50, 40));
    const QString readout = text(313);
    EXPECT_TRUE(readout.startsWith(QStringLiteral("(50,40)=("))) << readout.toStdString();
    const double z =
        map.layer(orven::MapMode::Decomposed).density[static_cast<size_t>(map.cellIndex(50, 40))];
    EXPECT_TRUE(readout.endsWith(QString::fromStdString(")=" + orven::ScientificText(z, 12))))
        << readout.toStdString();
    EXPECT_EQ(readout.count(QLatin1Char('\n')), 1);
    EXPECT_FALSE(readout.contains(QLatin1Char('\r')));
}

TEST_F(MapTest, ChangingAnAxisForgetsTheMap) {
    gui_test::click(control(dialog(), 310));
    ASSERT_TRUE(enabled(311));
    auto *y = control<QComboBox>(dialog(), 305);
    ASSERT_EQ(y->count(), 6);
    ASSERT_EQ(y->currentIndex(), 1);
    y->setFocus();
    gui_test::keyPress(y, Qt::Key_Up); // the X parameter: Y moves on to the next one
    // The index is what it was before the key, yet the step counts as a change: the picture, the
    // correlation and the save button all go back.
    EXPECT_EQ(y->currentIndex(), 1);
    EXPECT_FALSE(enabled(311));
    EXPECT_EQ(text(421), QString());
    EXPECT_EQ(gui_test::countPixels(view()->picture(), QColor(Qt::white)), 100 * 100);
}

} // namespace

namespace {

TEST_F(MapTest, TheConfidenceLevelArrowsMarkTheRegionAgain) {
    gui_test::click(control(dialog(), 310));
    const QString region = text(313);
    ASSERT_EQ(text(422), QStringLiteral("0.393"));
    // The up arrow adds 0.01 to the level, 0.393 to 0.403, and the region is marked again on the
    // existing map without computing it anew.
    ClickArrow(control(dialog(), 423), true);
    EXPECT_EQ(text(422), QStringLiteral("0.403"));
    EXPECT_TRUE(text(313).startsWith(QStringLiteral("Z level(max=1) =")));
    EXPECT_NE(text(313), region) << "a larger region reaches a lower density";
    EXPECT_TRUE(enabled(311));
}

TEST_F(MapTest, ClosingTheDialogDuringAMapWaitsForTheMapToStop) {
    type(304, QStringLiteral("30"));
    gui_test::click(control(dialog(), 324));
    bool openWhileRunning = false;
    std::function<void()> closeSoon = [&] {
        // 30 columns of 100 rows make 3000 pixels. The look is repeated until at least 200 of
        // them, about two columns' worth, are painted, so that the close falls into a running map.
        if (gui_test::countPixels(view()->picture(), QColor(Qt::white)) > 30 * 100 - 200) {
            QTimer::singleShot(0, closeSoon);
            return;
        }
        dialog()->close();
        // close() has returned, but the dialog must still exist because the computation is running
        // further up the call stack. The holder is asked first, as dialog() reports a failure when
        // there is none.
        openWhileRunning = statistics->dialog() != nullptr && dialog()->busy();
    };
    QTimer::singleShot(0, closeSoon);
    gui_test::click(control(dialog(), 310));
    EXPECT_TRUE(openWhileRunning);
    EXPECT_EQ(statistics->dialog(), nullptr) << "closed once the map stopped";
    EXPECT_EQ(platform::ReadProfileString(app.SettingsPath, "Statistics", "View", ""), "0");
}

} // namespace
