// The graph window and the owner-drawn controls inside the main window on the example project:
// the graph opens beside the main window and keeps its place, the power buttons toggle their
// flag once per click and recalculate once, and the knot legend answers a click.
#include "controlids.h"
#include "formloader.h"
#include "graphview.h"
#include "graphwindow.h"
#include "harness.h"
#include "mainwindow.h"
#include "mainwindow_fixture.h"
#include "powerbutton.h"
#include "qtplatform.h"

#include "processing/recalculate.h"

#include "platform/profile.h"

#include <QAccessible>
#include <QApplication>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
namespace id = orven::mainwindow::id;
using gui_test::control;

namespace {

// The window on the example project.
class MainWindowGraphTest : public MainWindowFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp returns only from that function, so it is checked here
        // before the example is opened on a half-built window.
        MainWindowFixture::SetUp();
        if (!HasFatalFailure())
            openExample();
    }
};

TEST_F(MainWindowGraphTest, TheGraphOpensBesideTheMainWindowAndWritesItsPlaceWhenItCloses) {
    GraphWindow *graph = window->graphWindow();
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(graph->isVisible());
    const QRect main = window->frameGeometry();
    // The graph's left edge starts where the main window's outer frame ends, so the two stand side
    // by side with equal tops.
    EXPECT_EQ(graph->pos(), QPoint(main.x() + main.width(), main.y()));
    EXPECT_EQ(graph->height(), main.height());
    // The picture is rendered before its frame is examined.
    gui_test::grab(&graph->view());
    EXPECT_TRUE(graph->view().frame().mapped) << "the example's curves are drawn";

    graph->move(40, 30);
    QApplication::processEvents();
    // The size is read before the main window is destroyed, as the graph window is not touched
    // after that.
    const QSize size = graph->size();
    // Destroying the main window closes the graph too, and the place is then in the settings as x,
    // y, width and height.
    window.reset();
    EXPECT_EQ(platform::ReadProfileString(app.SettingsPath, "Positions", "Graph", ""),
              QStringLiteral("40 30 %1 %2").arg(size.width()).arg(size.height()).toStdString());
}

TEST_F(MainWindowGraphTest, APowerButtonTogglesItsFlagOnceAndRecalculatesOnce) {
    auto *minus3 = control<orven::graph::PowerButton>(window.get(), 487);
    ASSERT_NE(minus3, nullptr);
    // This copy is the expected state. Comparing whole arrays after each click shows that the
    // other ten flags stay as they were.
    std::array<bool, 11> flags = app.CurrentSpectrum->Params.Background;
    const QImage before = gui_test::grab(&window->graphWindow()->view());
    ASSERT_TRUE(minus3->isEnabled());
    // Control 487 belongs to index 487 - 485 = 2, the power -3.
    const bool wasOn = flags[2];
    EXPECT_EQ(minus3->isChecked(), wasOn);

    gui_test::click(minus3);
    QApplication::processEvents();
    flags[2] = !wasOn;
    EXPECT_EQ(app.CurrentSpectrum->Params.Background, flags) << "one flag, toggled once";
    // Exactly one entry is expected, so a click handled by both the button and the window would
    // show up as a second one.
    EXPECT_EQ(recalculations,
              std::vector<Recalculation>({{orven::StageBackground, orven::RedrawFull}}));
    EXPECT_EQ(minus3->isChecked(), !wasOn);
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(minus3);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("power -3, %1").arg(wasOn ? "off" : "on"));
    // The recalculation must also reach the graph, so its picture has to differ from the one taken
    // before the click.
    EXPECT_NE(gui_test::grab(&window->graphWindow()->view()), before);

    // The second click starts from the opposite state and must restore the original flags, with
    // one more recalculation and no extra one.
    gui_test::click(minus3);
    QApplication::processEvents();
    flags[2] = wasOn;
    EXPECT_EQ(app.CurrentSpectrum->Params.Background, flags);
    EXPECT_EQ(recalculations.size(), 2u);
    EXPECT_EQ(minus3->isChecked(), wasOn);
}

TEST_F(MainWindowGraphTest, TheOwnerDrawnControlsStandInTheirPlaces) {
    for (int power = id::FirstPower; power <= id::LastPower; ++power) {
        auto *b = control<orven::graph::PowerButton>(window.get(), power);
        ASSERT_NE(b, nullptr);
        // Control numbers run in step with the flags, so 485 shows index 0 and 490 shows index 5.
        EXPECT_EQ(b->isChecked(), app.CurrentSpectrum->Params.Background[size_t(power - 485)]);
        EXPECT_TRUE(b->isVisible());
        // The button must be wide enough for its text in the font it really uses.
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()));
    }
    for (int other : {id::KnotLegend, id::FitPercent, id::PreedgeTitle, id::DeconvolutionField})
        EXPECT_NE(control(window.get(), other), nullptr) << other;
    // The object name must be unique, which shows that the button has no second widget with its
    // number.
    EXPECT_EQ(window->findChildren<QWidget *>(QStringLiteral("id487")).size(), 1);
}

TEST_F(MainWindowGraphTest, AClickOnTheKnotLegendSaysWhereKnotsAreGlued) {
    QWidget *legend = control(window.get(), id::KnotLegend);
    ASSERT_NE(legend, nullptr);
    // Qt delivers clicks only to enabled widgets, so the legend is enabled and shown whatever the
    // example's base-line settings are.
    legend->setEnabled(true);
    legend->setVisible(true);
    gui_test::click(legend);
    QApplication::processEvents();
    // Comparing the whole list also proves that the click gives one message and not several.
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Click the right mouse button on the corresponding knot"});
}

} // namespace
