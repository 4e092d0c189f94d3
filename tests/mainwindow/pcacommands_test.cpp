// The principal-component group without its widgets: the components menu's items and the kept
// set behind them, and the commands of the group (switch, "ok", the menu and its items)
// driven through a view of plain records, on synthetic spectra of one grid.
#include "commands.h"
#include "componentsmenu.h"
#include "controlids.h"
#include "fakeview.h"
#include "harness.h"
#include "maincommands.h"
#include "mainpresenter.h"

#include "../processing/processing_fixture.h"

#include "processing/recalculate.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orven;
using namespace orven::mainwindow;
using mw_test::FakeGraph;
using mw_test::FakeView;

namespace {

std::vector<std::string> textsOf(const std::vector<MenuItem> &items) {
    std::vector<std::string> texts;
    for (const MenuItem &item : items)
        texts.push_back(item.text);
    return texts;
}

// Returns command identifiers, not component numbers: component k has the command 1100 + k, so
// {1101, 1103} means that components 1 and 3 are kept.
std::vector<int> checkedOf(const std::vector<MenuItem> &items) {
    std::vector<int> checked;
    for (const MenuItem &item : items)
        if (item.checked)
            checked.push_back(item.command);
    return checked;
}

TEST(ComponentsMenu, ShowsEachComponentWithItsShareAndItsCheckMark) {
    ComponentsMenu menu;
    EXPECT_TRUE(menu.items().empty());
    menu.setShares({87.654321, 12.3, 0.045679});
    EXPECT_EQ(textsOf(menu.items()),
              (std::vector<std::string>{"1: 87.6543", "2: 12.3000", "3: 0.0457"}));
    EXPECT_EQ(checkedOf(menu.items()), (std::vector<int>{1101, 1102, 1103}));
    ASSERT_TRUE(menu.toggle(1102));
    EXPECT_EQ(checkedOf(menu.items()), (std::vector<int>{1101, 1103}));
    ASSERT_TRUE(menu.toggle(1102));
    EXPECT_EQ(checkedOf(menu.items()), (std::vector<int>{1101, 1102, 1103}));
}

TEST(ComponentsMenu, UncheckingEveryShownComponentKeepsTheFirst) {
    ComponentsMenu menu;
    menu.setShares({60, 30, 10});
    // Component 1 is unchecked in the middle and 3 last, so merely refusing the last click would
    // leave 3 checked. Instead, once no shown component is kept, the first one comes back.
    for (int command : {1102, 1101, 1103})
        menu.toggle(command);
    EXPECT_EQ(checkedOf(menu.items()), (std::vector<int>{1101}));
    // The first one alone cannot be dropped either.
    menu.toggle(1101);
    EXPECT_EQ(checkedOf(menu.items()), (std::vector<int>{1101}));
    // Components beyond this menu stayed kept for a larger space.
    EXPECT_TRUE(menu.kept().contains(4));
    EXPECT_TRUE(menu.kept().contains(255));
}

TEST(ComponentsMenu, TakesTheIdentifiersOfAll255Components) {
    const struct {
        int command;
        bool item;
    } cases[] = {{1100, false}, {1101, true}, {1354, true}, {1355, true}, {1356, false}};
    // Component 255 is the largest, so 1100 + 255 = 1355 is the last identifier that belongs to
    // the menu; 1100 itself stands for no component.
    for (const auto &c : cases) {
        ComponentsMenu menu;
        EXPECT_EQ(ComponentsMenu::isItem(c.command), c.item) << c.command;
        EXPECT_EQ(menu.toggle(c.command), c.item) << c.command;
        const int k = c.command - KeptComponents::MenuBase;
        // A new menu keeps everything, so a toggle drops the component. No shares are set, hence
        // nothing is shown, and the rule that the first one stays does not apply: 1101 really
        // drops component 1. For 1100 and 1356 k would be 0 or 256, which are no components.
        if (c.item) {
            EXPECT_FALSE(menu.kept().contains(k)) << c.command;
        }
    }
}

struct Recalculation {
    int stage, redraw;
    bool operator==(const Recalculation &) const = default;
};

class PcaCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion in SetUp keeps the test body from running, so no analysis is
        // attempted without the modules.
        ASSERT_TRUE(orven::testing::BindModules()) << "the modules in " ORVEN_BIN_DIR;
        app.SettingsPath = scratch.file("orven.ini");
        app.DefaultSpectrum = CreateSpectrum("none", SpectrumKind::ParametersOnly, nullptr, "none");
        app.CurrentSpectrum = app.DefaultSpectrum.get();
        presenter.setUp({});
        // Registered after setUp, so whatever setting up does is not recorded among the
        // recalculations that the tests count.
        presenter.setRecalculationObserver([this](const Spectrum &, uint8_t stage, uint8_t redraw) {
            recalculations.push_back({stage, redraw});
        });
    }

    /// Appends `count` different edges on one grid; the last one becomes current.
    void addSpectra(int count) {
        // The curves differ in edge position, width and ripple: for j = 0 the edge is at 8980 with
        // width 2, for j = 1 at 8984 with width 3. That makes them linearly independent, so n
        // spectra give n components, while the shared grid lets them form one space.
        for (int j = 0; j < count; ++j) {
            auto s = orven::testing::MakeSpectrum(
                orven::testing::EvenEnergies(8900, 1, 301), [j](double e) {
                    return std::atan((e - 8980 - 4.0 * j) / (2.0 + j)) +
                           0.05 * std::sin(e / (5.0 + j));
                });
            // Indexes into the points of the grid, not energies, and the same for all spectra
            // added here; largestDifferenceFromMu compares from the first through the last, both
            // included.
            s->Params.WorkFirst = 20;
            s->Params.WorkLast = 280;
            app.Spectra.append(std::move(s));
        }
        presenter.makeCurrent(app.Spectra.count());
    }
    void click(int id) { commands.onCommand(id, gui::Clicked); }
    void switchOn() {
        // A real check box changes its state before it reports the click. There is no widget here
        // to do so, and the state has to be set first.
        view[id::PCA].checked = true;
        click(id::PCA);
    }
    const Curve &analysis(int number) { return *app.Spectra.at(number - 1).PCAorTargetCurve; }
    double largestDifferenceFromMu(int number) {
        const Spectrum &s = app.Spectra.at(number - 1);
        double largest = 0;
        for (int k = s.Params.WorkFirst; k <= s.Params.WorkLast; ++k)
            largest = std::max(largest, std::abs((*s.PCAorTargetCurve)[k] - (*s.Mu)[k]));
        return largest;
    }

    gui_test::ScratchDir scratch;
    gui_test::MessageRecorder messages;
    AppState app;
    FakeView view;
    FakeGraph graph;
    // Members are built in the order of declaration: the presenter is constructed from app, view
    // and graph, and the commands from the presenter, so they must come after them.
    MainPresenter presenter{app, view, graph};
    MainCommands commands{presenter};
    std::vector<Recalculation> recalculations;
};

const int GroupControls[] = {id::PCASet,  id::PCAStyle,      id::PCASetOk,
                             id::PCAHelp, id::PCAComponents, id::PCASetLabel};

TEST_F(PcaCommandsTest, TheSwitchEnablesTheGroupAnalysesAndRedraws) {
    addSpectra(3);
    for (int control : GroupControls)
        EXPECT_FALSE(view.enabled(control)) << control;
    switchOn();
    EXPECT_TRUE(presenter.pca().on());
    for (int control : GroupControls)
        EXPECT_TRUE(view.enabled(control)) << control;
    EXPECT_EQ(presenter.componentsMenu().count(), 3);
    // With all three components kept the space contains the spectrum itself, so the reconstruction
    // differs from it by rounding alone.
    EXPECT_LT(largestDifferenceFromMu(2), 1e-9);
    EXPECT_EQ(recalculations, (std::vector<Recalculation>{{StageDisplay, RedrawAll}}));
    EXPECT_TRUE(messages.boxes.empty());

    view[id::PCA].checked = false;
    click(id::PCA);
    EXPECT_FALSE(presenter.pca().on());
    for (int control : GroupControls)
        EXPECT_FALSE(view.enabled(control)) << control;
    // Switching off recalculates as well, once.
    EXPECT_EQ(recalculations.size(), 2u);
}

TEST_F(PcaCommandsTest, OkWritesTheSpectraInTheirShortestFormAndAnalysesThoseTyped) {
    addSpectra(4);
    switchOn();
    view[id::PCASet].text = "3,1-2";
    click(id::PCASetOk);
    EXPECT_EQ(view.text(id::PCASet), "1-3");
    EXPECT_EQ(presenter.pca().PCASetString, "1-3");
    EXPECT_EQ(presenter.componentsMenu().count(), 3);
    // Spectrum 4 is current and outside the space: it gets its projection onto the space.
    EXPECT_GT(largestDifferenceFromMu(4), 1e-6);
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(PcaCommandsTest, NothingIsAnalysedWithoutText) {
    addSpectra(2);
    switchOn();
    const size_t before = recalculations.size();
    const std::vector<MenuItem> items = presenter.componentsMenu().items();
    // An empty text is not an error: there is no message and the menu keeps its items, yet "ok"
    // still causes one recalculation.
    view[id::PCASet].text = "";
    click(id::PCASetOk);
    EXPECT_EQ(view.text(id::PCASet), "");
    EXPECT_EQ(presenter.componentsMenu().items().size(), items.size());
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_EQ(recalculations.size(), before + 1);
}

TEST_F(PcaCommandsTest, TheMenuOpensBelowItsButtonAndItsItemTogglesAComponent) {
    addSpectra(3);
    switchOn();
    // A copy is needed, because analysis() returns a reference into the spectrum, whose curve the
    // toggle changes.
    const Curve kept = analysis(2);
    // The choice is laid down before the click, because the command opens the menu and acts on the
    // answer in one go.
    view.menuChoice = 1102;
    click(id::PCAComponents);
    EXPECT_EQ(view.menuAnchor, id::PCAComponents);
    // The view holds the items as they were when the menu opened, so component 2 still appears
    // checked; the second opening below shows it unchecked.
    EXPECT_EQ(checkedOf(view.menu), (std::vector<int>{1101, 1102, 1103}));
    EXPECT_FALSE(presenter.componentsMenu().kept().contains(2));
    // Without its second component the reconstruction no longer is the spectrum.
    EXPECT_GT(largestDifferenceFromMu(2), 1e-6);
    EXPECT_NE(analysis(2), kept);
    EXPECT_EQ(recalculations.back(), (Recalculation{StageDisplay, RedrawAll}));

    view.menuChoice = 0;
    click(id::PCAComponents);
    EXPECT_EQ(checkedOf(view.menu), (std::vector<int>{1101, 1103}));
}

TEST_F(PcaCommandsTest, TheLastComponentsCommandReachesTheGroup) {
    addSpectra(2);
    switchOn();
    const size_t before = recalculations.size();
    // Component 255 lies outside this space of two, yet its command is accepted and recalculates;
    // the next identifier is ignored.
    commands.onCommand(ComponentsMenu::LastItem, gui::Clicked);
    EXPECT_FALSE(presenter.componentsMenu().kept().contains(255));
    EXPECT_EQ(recalculations.size(), before + 1);
    commands.onCommand(ComponentsMenu::LastItem + 1, gui::Clicked);
    EXPECT_EQ(recalculations.size(), before + 1);
}

TEST_F(PcaCommandsTest, AMenuClosedWithoutChoiceChangesNothing) {
    addSpectra(2);
    switchOn();
    const size_t before = recalculations.size();
    click(id::PCAComponents);
    EXPECT_EQ(view.menu.size(), 2u);
    EXPECT_EQ(recalculations.size(), before);
    EXPECT_TRUE(presenter.componentsMenu().kept().contains(1));
    EXPECT_TRUE(presenter.componentsMenu().kept().contains(2));
}

TEST_F(PcaCommandsTest, ARefusedTextKeepsTheMenuOfTheLastAnalysis) {
    addSpectra(3);
    switchOn();
    view[id::PCASet].text = "1-9";
    click(id::PCASetOk);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, "you refer to non-existent spectrum");
    EXPECT_EQ(messages.boxes[0].caption, "Error");
    EXPECT_EQ(presenter.componentsMenu().count(), 3);
}

TEST_F(PcaCommandsTest, NotificationsOtherThanAClickDoNothing) {
    addSpectra(2);
    // The switch is set as in switchOn(), so the notification code is the one thing that differs.
    view[id::PCA].checked = true;
    commands.onCommand(id::PCA, gui::DoubleClicked);
    commands.onCommand(id::PCASetOk, gui::DoubleClicked);
    EXPECT_FALSE(presenter.pca().on());
    EXPECT_TRUE(recalculations.empty());
}

} // namespace
