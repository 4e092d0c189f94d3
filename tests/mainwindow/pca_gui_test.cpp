// The principal-component group of the main window driven through its controls: the switch,
// the text of the spectra that form the space with its "ok" and "?", and the components menu
// below its button, on the example project and on measured spectra dropped on the window.
#include "controlids.h"
#include "harness.h"
#include "mainwindow_fixture.h"

#include "spectra/project.h"

#include "platform/messages.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace id = orven::mainwindow::id;
using gui_test::control;

namespace {

// The root comes from a macro fixed when the tests are built, so the path does not depend on the
// directory they are started from.
fs::path XasDirectory() {
    return fs::path(ORVEN_SOURCE_DIR) / "../shared/data/xas";
}

// Measured spectra the program reads without asking anything.
const char *const MeasuredFiles[] = {"cu_metal_rt.xdi", "cu_metal_10K.xdi", "Fe2O3_rt_01.xdi",
                                     "MnO2_rt_01.xdi",  "NiOH2_rt_01.xdi",  "V2O5.xdi",
                                     "zn_znse_rt.xdi"};

struct ShownItem {
    QString text;
    bool checked;
    bool operator==(const ShownItem &) const = default;
};

// GoogleTest finds this overload through the type's namespace and uses it to print a failed
// comparison as text instead of raw bytes.
void PrintTo(const ShownItem &item, std::ostream *out) {
    *out << '"' << item.text.toStdString() << '"' << (item.checked ? " checked" : "");
}

class PcaGroupTest : public MainWindowFixture {
protected:
    /// Drops the first `count` measured files on the window; false (the test skipped) when the
    /// shared data are absent.
    bool dropMeasured(int count) {
        QList<QUrl> urls;
        for (int i = 0; i < count; ++i) {
            const fs::path file = XasDirectory() / MeasuredFiles[i];
            if (!fs::exists(file))
                return false;
            urls << QUrl::fromLocalFile(QString::fromStdString(file.string()));
        }
        QMimeData data;
        data.setUrls(urls);
        const QPoint centre = window->rect().center();
        // As in a real drag, the window sees the enter event before the drop. sendEvent returns
        // after delivery, so the local `data` lasts long enough for both.
        QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(window.get(), &enter);
        QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(window.get(), &drop);
        QApplication::processEvents();
        return true;
    }
    QAbstractButton *button(int id) { return control<QAbstractButton>(window.get(), id); }
    QLineEdit *spectraField() { return control<QLineEdit>(window.get(), id::PCASet); }
    void clickButton(int id) {
        gui_test::click(button(id));
        QApplication::processEvents();
    }
    /// Checks the switch when it is not yet.
    void switchOn() {
        // A loaded project can bring the switch already on, and a further click would then turn
        // the analysis off.
        if (!button(id::PCA)->isChecked())
            clickButton(id::PCA);
        ASSERT_TRUE(button(id::PCA)->isChecked());
    }
    /// Types `text` into "spectra to form the space" and presses "ok".
    void analyse(const QString &text) {
        spectraField()->selectAll();
        gui_test::typeText(spectraField(), text);
        clickButton(id::PCASetOk);
    }
    /// Opens the components menu, reads its items and clicks the item `choose` (none: closes it).
    std::vector<ShownItem> openMenu(const QString &choose = {}) {
        // The entries are read in the callback while the menu is open, and `choose` is clicked
        // after that, so the returned check marks are those from before the click. To see its
        // effect, a test opens the menu again.
        std::vector<ShownItem> items;
        QPoint openedAt(-1, -1);
        QAbstractButton *components = button(id::PCAComponents);
        gui_test::withPopUpMenu([&] { clickButton(id::PCAComponents); },
                                [&](QMenu &menu) {
                                    openedAt = menu.pos();
                                    for (QAction *action : menu.actions())
                                        items.push_back({action->text(), action->isChecked()});
                                },
                                choose);
        // The position of a pop-up is in screen coordinates, so the button's corner has to be
        // mapped to the screen before the two can be compared.
        EXPECT_EQ(openedAt, components->mapToGlobal(components->rect().bottomLeft()));
        return items;
    }
    // Checks caption and icon while gathering the texts, so tests compare texts alone. The
    // recorder is not emptied here: a test that counts the messages of one action clears it first.
    std::vector<std::string> errors() {
        std::vector<std::string> texts;
        for (const platform::MessageRequest &box : messages.boxes) {
            EXPECT_EQ(box.caption, "Error") << box.text;
            EXPECT_EQ(box.icon, platform::Icon::Exclamation) << box.text;
            texts.push_back(box.text);
        }
        return texts;
    }
};

TEST_F(PcaGroupTest, AllOfOneMeasuredSpectrumIsOneComponentOfTheWhole) {
    // GTEST_SKIP returns from the function it stands in, so it has to be in the test body; inside
    // dropMeasured it would end just the helper.
    if (!dropMeasured(1))
        GTEST_SKIP() << "no measured spectra in " << XasDirectory();
    ASSERT_EQ(app.Spectra.count(), 1);
    EXPECT_FALSE(spectraField()->isEnabled());
    clickButton(id::PCA);
    EXPECT_TRUE(spectraField()->isEnabled());
    EXPECT_EQ(spectraField()->text(), QStringLiteral("all"));
    // One spectrum spans a space of one dimension, so its single component carries the whole, 100
    // percent, written with four decimals.
    EXPECT_EQ(openMenu(), (std::vector<ShownItem>{{QStringLiteral("1: 100.0000"), true}}));
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(PcaGroupTest, SevenMeasuredSpectraNamedOutOfOrderAreWrittenInOrder) {
    if (!dropMeasured(7))
        GTEST_SKIP() << "no measured spectra in " << XasDirectory();
    ASSERT_EQ(app.Spectra.count(), 7);
    clickButton(id::PCA);
    // Switching on already starts an analysis, so a message it raised is dropped here and the one
    // counted below comes from "ok".
    messages.boxes.clear();
    // Spectrum 3 is named twice, inside the range and alone. Duplicates fall away and neighbours
    // join into a run, so 7, 1, 2, 3, 4, 3 becomes "1-4,7"; the field gets this form even though
    // the analysis is then refused.
    analyse(QStringLiteral("7,1-4,3"));
    EXPECT_EQ(spectraField()->text(), QStringLiteral("1-4,7"));
    // Measured on grids of their own, they cannot form one space: said once.
    EXPECT_EQ(errors(), std::vector<std::string>{
                            "These spectra have different grids, you should transform these.\n"
                            "The fist node energy of the new grid must lie within experimental "
                            "energy region in every spectrum"});
}

TEST_F(PcaGroupTest, UncheckingEveryComponentLeavesTheFirstChecked) {
    openExample();
    switchOn();
    analyse(QStringLiteral("all"));
    ASSERT_TRUE(messages.boxes.empty()) << messages.texts().front();
    std::vector<ShownItem> items = openMenu();
    ASSERT_EQ(items.size(), 4u);
    for (const ShownItem &item : items)
        EXPECT_TRUE(item.checked) << item.text.toStdString();
    // A choice closes the menu, so it is opened again for each item. The texts were read once,
    // which relies on the listed shares staying the same while components are toggled.
    for (const ShownItem &item : items)
        openMenu(item.text);
    items = openMenu();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_TRUE(items[0].checked);
    for (size_t k = 1; k < items.size(); ++k)
        EXPECT_FALSE(items[k].checked) << items[k].text.toStdString();
    EXPECT_TRUE(window->presenter().componentsMenu().kept().contains(1));
}

TEST_F(PcaGroupTest, ATextThatNamesNoSpectraIsRefusedOnce) {
    // The texts fail for different reasons: one cannot be read, one exceeds the largest number
    // accepted, and the last two name spectra the example lacks. It holds four, numbered from one,
    // so both 5 and 0 are outside it.
    const struct {
        const char *text;
        const char *message;
    } cases[] = {
        {"1-x", "Cannot process the string for 'spectra to form the space'"},
        {"256", "the numbers should be less than 255"},
        {"1,5", "you refer to non-existent spectrum"},
        {"0-2", "you refer to non-existent spectrum"},
    };
    openExample();
    switchOn();
    for (const auto &c : cases) {
        messages.boxes.clear();
        analyse(QString::fromLatin1(c.text));
        EXPECT_EQ(errors(), std::vector<std::string>{c.message}) << c.text;
        EXPECT_EQ(spectraField()->text(), QString::fromLatin1(c.text));
    }
}

TEST_F(PcaGroupTest, TheQuestionMarkExplainsTheText) {
    openExample();
    switchOn();
    messages.boxes.clear();
    clickButton(id::PCAHelp);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, "example: 1-4,7; or say 'all'");
    EXPECT_EQ(messages.boxes[0].caption, "How to fill this string");
    EXPECT_EQ(messages.boxes[0].icon, platform::Icon::None);
}

TEST_F(PcaGroupTest, AProjectWithTheAnalysisOnIsAnalysedWhenLoaded) {
    openExample();
    EXPECT_TRUE(button(id::PCA)->isChecked());
    EXPECT_TRUE(spectraField()->isEnabled());
    EXPECT_EQ(spectraField()->text(), QStringLiteral("1,2"));
    const std::vector<ShownItem> items = openMenu();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0].text.startsWith(QStringLiteral("1: ")));
    // at() counts from zero while the texts count from one: at(0) is spectrum 1, inside the space
    // "1,2", and at(3) is spectrum 4, outside it. The same member holds the result in both cases.
    EXPECT_TRUE(app.Spectra.at(0).PCAorTargetCurve);
    // The current spectrum, the fourth, is outside the space: it has its target transformation.
    EXPECT_TRUE(app.Spectra.at(3).PCAorTargetCurve);
}

TEST_F(PcaGroupTest, AProjectLoadedKeepsTheComponentsTheUserKeeps) {
    openExample();
    const std::vector<ShownItem> before = openMenu();
    ASSERT_EQ(before.size(), 2u);
    // This unchecks the second component. Loading analyses the project anew, and the check mark
    // must still be off after that.
    openMenu(before[1].text);
    const std::string project = scratch.file("with-pca.orp");
    ASSERT_TRUE(
        orven::SaveProject(project, app.Spectra, {false, window->presenter().pca(), {}}, nullptr));
    window->loadProject(project);
    QApplication::processEvents();
    const std::vector<ShownItem> items = openMenu();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0].checked);
    EXPECT_FALSE(items[1].checked);
}

} // namespace
