// Tabs in rows: clicking a tab of the back row brings that row to the front, the row nearest
// the page; the rows exchange places and every tab keeps its size.
#include "notebook.h"

#include "harness.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace notebook_test;

namespace {

using Geometries = std::map<int, QRect>;

// The geometries now of the tabs that `expected` names.
Geometries geometriesOf(QWidget *dialog, const Geometries &expected) {
    Geometries now;
    for (const auto &entry : expected)
        now[entry.first] = gui_test::control(dialog, entry.first)->geometry();
    return now;
}

struct RowCase {
    const char *name;
    std::unique_ptr<QWidget> (*make)();
    std::vector<int> clicks;
    Geometries expected;
};

TEST(NotebookRows, ClickingATabMovesRowsOnlyWhenItIsInTheBackRow) {
    const Geometries oneRow = {
        {101, {10, 10, 60, 21}}, {102, {70, 10, 60, 21}}, {103, {130, 10, 60, 21}}};
    const Geometries twoRows = {{101, {20, 10, 60, 20}},
                                {102, {80, 10, 60, 20}},
                                {103, {10, 28, 60, 20}},
                                {104, {70, 28, 60, 20}}};
    const Geometries swapped = {{101, {10, 28, 60, 20}},
                                {102, {70, 28, 60, 20}},
                                {103, {20, 10, 60, 20}},
                                {104, {80, 10, 60, 20}}};
    const RowCase cases[] = {
        {"one row: nothing moves", makeOneRowNotebook, {101, 102}, oneRow},
        {"front row clicked: nothing moves", makeTwoRowNotebook, {103}, twoRows},
        {"back row clicked: the rows change places", makeTwoRowNotebook, {101}, swapped},
        {"the second tab of the back row moves its whole row", makeTwoRowNotebook, {102}, swapped},
        {"a tab of the row now in front: nothing more moves",
         makeTwoRowNotebook,
         {101, 102},
         swapped},
        {"the row sent back comes to the front again", makeTwoRowNotebook, {101, 104}, twoRows},
    };
    for (const RowCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = c.make();
        for (int id : c.clicks) {
            gui_test::click(gui_test::control(dialog.get(), id));
            EXPECT_TRUE(isCurrent(gui_test::control(dialog.get(), id))) << id;
        }
        EXPECT_EQ(geometriesOf(dialog.get(), c.expected), c.expected);
    }
}

TEST(NotebookRows, TheRowBroughtToTheFrontLiesOverTheBackRow) {
    // The rows overlap in y 28 and 29; tab 103 (made after 101) lies over it at first.
    auto dialog = makeTwoRowNotebook();
    QWidget *edge = gui_test::control(dialog.get(), 101);
    gui_test::click(edge);
    EXPECT_EQ(dialog->childAt(40, 28), edge);
    EXPECT_EQ(dialog->childAt(90, 29), gui_test::control(dialog.get(), 102));
}

} // namespace
