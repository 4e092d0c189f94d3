// The statistics dialog's rules without its widgets: where the table's cells lie and which one
// the mouse is over, what the map area's pixel counts, view arrows, levels and axes do, and how
// a map is drawn.
#include "harness.h"

#include "fitting/levels.h"
#include "fitting/ui/mapdrawing.h"
#include "fitting/ui/maprules.h"
#include "fitting/ui/tablelayout.h"

using namespace orven;
using namespace orven::fittingui;

namespace {

// Round numbers instead of a font's: names 30, rows 12, errors 50, squares 14 pixels.
constexpr TableMetrics Metrics{30, 12, 50, 14};
const QRect Client(0, 0, 300, 100);

// With names 30 and errors 50 wide the matrix starts at x = 80, and with a header of 12 and a gap
// of 2 the rows start at y = 14. Matrix cells are {column, row} counted from 1, so {2, 3} lies at
// x = 80 + 14 = 94 and y = 14 + 2 * 12 = 38. Header, name and error cells count from 0.
TEST(TableLayout, CellsLieAfterTheNameAndErrorColumnsInBothViews) {
    const TableLayout shortView(Metrics, 3, TableView::Short, Client, {});
    EXPECT_EQ(shortView.nameCell(0), QRect(2, 14, 30, 12));
    EXPECT_EQ(shortView.errorCell(2), QRect(30, 38, 50, 12));
    EXPECT_EQ(shortView.headerCell(1), QRect(94, 0, 14, 12));
    EXPECT_EQ(shortView.matrixCell({2, 3}), QRect(94, 38, 14, 12));
    EXPECT_EQ(shortView.outline({2, 3}), QRect(93, 38, 14, 12));
    EXPECT_EQ(shortView.columnRule(), 77);
    EXPECT_EQ(shortView.extent(), QSize(30 + 50 + 3 * 14 + 2, 4 * 12 + 4));

    // In the full view a matrix column is as wide as an error column, so the second one starts at
    // 80 + 50 = 130. The extent then has four columns of 50: the errors and three parameters.
    const TableLayout full(Metrics, 3, TableView::Full, Client, {});
    EXPECT_EQ(full.headerCell(1), QRect(130, 0, 50, 12));
    EXPECT_EQ(full.matrixCell({2, 3}), QRect(130, 38, 50, 12));
    EXPECT_EQ(full.extent().width(), 30 + 4 * 50 + 2);

    // Scrolled, everything moves with the working rectangle.
    const TableLayout scrolled(Metrics, 3, TableView::Full, Client, {20, 11});
    EXPECT_EQ(scrolled.matrixCell({2, 3}), QRect(110, 27, 50, 12));
    EXPECT_EQ(scrolled.headerRule(), 1);
}

// Positions are those of the mouse in the control, before the scroll offset is added. With a
// scroll of 20, x = 111 means 131 in the table, which is inside column 2 of the full view.
TEST(TableLayout, TheMouseFindsOnlyCellsThatExist) {
    struct Case {
        TableView view;
        QPoint scroll, at;
        // Empty where the mouse is over no matrix cell.
        std::optional<MatrixCell> cell;
    } cases[] = {
        {TableView::Short, {}, {83, 16}, MatrixCell{1, 1}},
        {TableView::Short, {}, {107, 49}, MatrixCell{2, 3}},
        {TableView::Short, {}, {121, 30}, MatrixCell{3, 2}},
        {TableView::Full, {}, {131, 39}, MatrixCell{2, 3}},
        {TableView::Full, {20, 0}, {111, 39}, MatrixCell{2, 3}},
        {TableView::Short, {}, {81, 16}, std::nullopt},  // the error column
        {TableView::Short, {}, {10, 30}, std::nullopt},  // the names
        {TableView::Short, {}, {90, 5}, std::nullopt},   // the header
        {TableView::Short, {}, {90, 51}, std::nullopt},  // below the last row
        {TableView::Short, {}, {123, 16}, std::nullopt}, // after the last column
        {TableView::Full, {}, {235, 16}, std::nullopt},  // after the last column
        {TableView::Short, {}, {90, 99}, std::nullopt},  // the bottom margin
        {TableView::Short, {}, {310, 20}, std::nullopt}, // outside the control
    };
    // The hits sit at or near the edges of their cells: {2, 3} covers x 94 to 107 and y 38 to 49
    // in the short view, so (107, 49) is its last pixel. Of the misses, x = 123 lies just past the
    // last column, which ends at 121.
    for (const Case &c : cases) {
        const TableLayout l(Metrics, 3, c.view, Client, c.scroll);
        EXPECT_EQ(l.cellAt(c.at), c.cell) << c.at.x() << "," << c.at.y();
    }
}

// The arguments are the position, the step, the extent and the visible size. From 21 a step of 21
// would give 42, but 124 - 100 = 24 is the furthest position. A step back stops at 0, and an
// extent of 80 in 100 does not scroll.
TEST(TableLayout, ScrollingStaysWithinTheExtent) {
    EXPECT_EQ(ScrolledPosition(0, 21, 124, 100), 21);
    EXPECT_EQ(ScrolledPosition(21, 21, 124, 100), 24);
    EXPECT_EQ(ScrolledPosition(5, -21, 124, 100), 0);
    EXPECT_EQ(ScrolledPosition(0, 11, 80, 100), 0);
}

TEST(MapRules, PixelCountsAreCutToTheRoomAndACountBelowTwoIsRefused) {
    MapRules rules;
    // Both layers are marked ready by hand, without computing a map, so that the edit can be seen
    // to forget them.
    rules.map().layer(MapMode::Decomposed).ready = true;
    rules.map().layer(MapMode::Exact).ready = true;
    const std::optional<PixelGrant> cut = rules.typePixels(MapAxis::X, "500", 300);
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->arrows);
    EXPECT_EQ(rules.pixels(MapAxis::X), 300);
    // 500 asked for and 300 granted leave 200 pixels for the view arrows to reach.
    EXPECT_EQ(rules.offsetLimit(MapAxis::X), 200);
    EXPECT_FALSE(rules.map().layer(MapMode::Decomposed).ready);
    EXPECT_FALSE(rules.map().layer(MapMode::Exact).ready);
    for (const char *text : {"1", "0", "-5", "", "12a"}) {
        // Set again in each turn, because the edit before it has already forgotten the map.
        rules.map().layer(MapMode::Decomposed).ready = true;
        EXPECT_FALSE(rules.typePixels(MapAxis::X, text, 300)) << text;
        // A refused text leaves the last accepted count in force.
        EXPECT_EQ(rules.pixels(MapAxis::X), 300) << text;
        EXPECT_FALSE(rules.ready()) << "any edit of a count forgets the maps: " << text;
    }
    // The edits of X have left the count of Y alone.
    EXPECT_EQ(rules.pixels(MapAxis::Y), DefaultMapPixels);
    const std::optional<PixelGrant> fits = rules.typePixels(MapAxis::Y, "120", 300);
    ASSERT_TRUE(fits);
    EXPECT_FALSE(fits->arrows);
    EXPECT_EQ(rules.pixels(MapAxis::Y), 120);
    EXPECT_EQ(rules.offsetLimit(MapAxis::Y), 0);
}

TEST(MapRules, ViewArrowsMoveByTenWithinTheCutPixels) {
    MapRules rules;
    // The cuts are 325 - 300 = 25 pixels in X and 305 - 300 = 5 in Y; they are the furthest the
    // offsets can go.
    ASSERT_TRUE(rules.typePixels(MapAxis::X, "325", 300));
    ASSERT_TRUE(rules.typePixels(MapAxis::Y, "305", 300));
    EXPECT_FALSE(rules.stepView(MapAxis::X, 2)) << "already at the start";
    // The offset goes 10, 20 and then 25 in place of 30. A step that changes nothing returns
    // false, as the fourth one does.
    EXPECT_TRUE(rules.stepView(MapAxis::X, 1));
    EXPECT_TRUE(rules.stepView(MapAxis::X, 1));
    EXPECT_TRUE(rules.stepView(MapAxis::X, 1));
    EXPECT_EQ(rules.offset(MapAxis::X), 25) << "held to the 25 pixels cut";
    EXPECT_FALSE(rules.stepView(MapAxis::X, 1));
    // In Y the arrows work the other way round: 2 increases the offset and 1 takes it back. The
    // step of ten is held to 5.
    EXPECT_TRUE(rules.stepView(MapAxis::Y, 2)) << "the vertical arrows' second arrow is down";
    EXPECT_EQ(rules.offset(MapAxis::Y), 5);
    EXPECT_TRUE(rules.stepView(MapAxis::Y, 1));
    EXPECT_EQ(rules.offset(MapAxis::Y), 0);
    // A count that fits takes the offset back.
    ASSERT_TRUE(rules.typePixels(MapAxis::X, "100", 300));
    EXPECT_EQ(rules.offset(MapAxis::X), 0);
}

TEST(MapRules, AxesStayApartAndForgetTheMaps) {
    MapRules rules;
    rules.setEntryCount(3);
    rules.map().layer(MapMode::Decomposed).ready = true;
    // X starts on index 0 and Y on 1. Asking Y for 0 meets X there, so Y goes on to the next
    // index, and the caller has to show the index returned, not the one asked for.
    EXPECT_EQ(rules.chooseAxis(MapAxis::Y, 0), 1) << "X's parameter moves Y on";
    EXPECT_FALSE(rules.ready());
    EXPECT_EQ(rules.chooseAxis(MapAxis::X, 2), 2);
    // X is on 2, the last of three, so the next index wraps round to 0.
    EXPECT_EQ(rules.chooseAxis(MapAxis::Y, 2), 0) << "after the last comes the first";
    // With two entries left, index 2 no longer exists and X is brought back to 1, while Y at 0 can
    // stay.
    rules.setEntryCount(2);
    EXPECT_EQ(rules.index(MapAxis::X), 1);
    EXPECT_EQ(rules.index(MapAxis::Y), 0);
}

TEST(MapRules, LevelArrowsStepTheLevelAndClearTheMarks) {
    MapRules rules;
    rules.map().allocate(2, 2);
    // One mark is set by hand in each layer, to show that a new level clears the marks of both
    // maps.
    rules.map().layer(MapMode::Decomposed).inRegion[0] = 1;
    rules.map().layer(MapMode::Exact).drawn[3] = 1;
    // The edit is read as a 32-bit real, as the level always was.
    EXPECT_NEAR(rules.stepLevel("0.985", true).value_or(0), 0.995, 1e-7);
    EXPECT_EQ(LevelText(rules.level()), "0.995");
    EXPECT_EQ(rules.map().layer(MapMode::Decomposed).inRegion[0], 0);
    EXPECT_EQ(rules.map().layer(MapMode::Exact).drawn[3], 0);
    // Text that is no number gives no result and leaves the level as it was.
    EXPECT_FALSE(rules.stepLevel("high", true));
    EXPECT_EQ(LevelText(rules.level()), "0.995");
}

// A decomposed map of two correlated parameters about (0, 0); `columns` of it computed.
Chi2Map decomposedMap(int nx, int ny, int columns = 1000) {
    Chi2Map map;
    map.allocate(nx, ny);
    map.ranges = {-3, 3, -3, 3, 0};
    MapObserver observer;
    int polled = 0;
    // Answers false `columns` times and then true. With 4 the fifth question stops the map, while
    // the default of 1000 is more than the maps here have columns. The counter is a local held by
    // reference, so the observer is not to be used after this function.
    observer.stopRequested = [&polled, columns] { return polled++ >= columns; };
    const MapInput input{1, 2, 0, 0, 2, 2, 0.6, 10};
    EXPECT_TRUE(map.computeDecomposed(input, observer));
    return map;
}

size_t cellOf(const Chi2Map &map, int column, int row) {
    return static_cast<size_t>(map.cellIndex(column, row));
}

TEST(MapDrawing, ShowsProfilesHeadBorderAndShades) {
    Chi2Map map = decomposedMap(21, 17);
    // Marks the region that the border is drawn around, so it has to come before the drawing.
    ASSERT_TRUE(map.findRegion(MapMode::Decomposed, 0.5));
    const QImage image = DrawMap(map, MapMode::Decomposed);
    ASSERT_EQ(image.size(), QSize(21, 17));
    const MapLayer &l = map.layer(MapMode::Decomposed);
    const int head = l.order.front();
    // Cells are stored column after column, 17 to a column. Index 178 = 10 * 17 + 8 would be
    // column 11 and row 9, counted from 1.
    const int hc = head / 17 + 1, hr = head % 17 + 1;
    EXPECT_EQ(image.pixelColor(hc - 1, hr - 1), HeadColour);
    // The profile along the head's row rises from the bottom edge to the top at the head.
    const int top = static_cast<int>(std::lround(17 - 16 * l.density[cellOf(map, hc, hr)]));
    // A density of 1 gives lround(17 - 16) = 1, the top row; a density of 0 would give 17, the
    // bottom row.
    EXPECT_EQ(image.pixelColor(hc - 1, top - 1), ProfileColour);
    EXPECT_TRUE(l.drawn[cellOf(map, hc, top)]);
    int borders = 0;
    for (int i = 1; i <= 21; ++i)
        for (int j = 1; j <= 17; ++j) {
            const QColor c = image.pixelColor(i - 1, j - 1);
            // Profile and head pixels are painted over the shades and the border, so they say
            // nothing about either.
            if (l.drawn[cellOf(map, i, j)] || (i == hc && j == hr))
                continue;
            if (OnRegionBorder(map, l, i, j)) {
                EXPECT_EQ(c, BorderColour) << i << "," << j;
                ++borders;
            } else {
                const int s = FinishedShade(l.density[cellOf(map, i, j)]);
                EXPECT_EQ(c, QColor(s, s, 0)) << i << "," << j;
            }
        }
    EXPECT_GT(borders, 8) << "the region is an ellipse of several pixels";
    // sqrt(0.25) * 255 = 127.5, cut to 127. Densities above 1 are held to 255.
    EXPECT_EQ(FinishedShade(0.25), 127) << "the square root of the density";
    EXPECT_EQ(FinishedShade(1e-7), 0);
    EXPECT_EQ(FinishedShade(1.5), 255);
}

TEST(MapDrawing, AMapNotReadyIsWhiteAndCellsNotReachedStayWhite) {
    Chi2Map map = decomposedMap(12, 10, 4);
    EXPECT_EQ(DrawMap(map, MapMode::Exact).pixelColor(3, 3), QColor(Qt::white)) << "not ready";
    const QImage image = DrawMap(map, MapMode::Decomposed);
    // Columns 5 to 12 were not computed, which makes 80 cells; those the profiles cross are left
    // out of the count.
    int free = 0, white = 0;
    for (int i = 5; i <= 12; ++i)
        for (int j = 1; j <= 10; ++j)
            if (!map.layer(MapMode::Decomposed).drawn[cellOf(map, i, j)]) {
                ++free;
                white += image.pixelColor(i - 1, j - 1) == QColor(Qt::white);
            }
    EXPECT_GE(free, 60) << "only the profiles cross the columns not computed";
    EXPECT_EQ(white, free);
}

TEST(MapDrawing, ARegionOfOnePixelHasNoBorder) {
    Chi2Map map = decomposedMap(15, 15);
    // At level 0 the region is the head alone, and the head's colour takes that pixel.
    ASSERT_TRUE(map.findRegion(MapMode::Decomposed, 0));
    const QImage image = DrawMap(map, MapMode::Decomposed);
    EXPECT_EQ(gui_test::countPixels(image, BorderColour), 0);
    EXPECT_EQ(gui_test::countPixels(image, HeadColour), 1);
}

} // namespace
