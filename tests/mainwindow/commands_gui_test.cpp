// The list and file commands driven through the main window's controls, menus and dialogs:
// Add and Replace of a file too short to use, Remove, Add special, the project menu and the
// right-button pop-up with "Apply to all spectra", projects saved and loaded and an output file
// written through their dialogs, dropped files, a format defined for an unknown file, the
// spectrum menu that scrolls, and the "Add spectra" dialog at a start without files.
#include "controlids.h"
#include "formloader.h"
#include "harness.h"
#include "mainwindow.h"
#include "qtplatform.h"
#include "unknownlayout.h"

#include "spectra/reader.h"

#include "platform/profile.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>

namespace fs = std::filesystem;
namespace id = orven::mainwindow::id;
using gui_test::control;
using platform::Answer;

namespace {

// Control numbers inside the dialogs, as opposed to those of the main window, which come from the
// id namespace.
constexpr int NameEdit = 100, FileList = 102, Ok = 1;

std::string example(const std::string &name) {
    return (fs::path(ORVEN_SOURCE_DIR) / "examples" / name).string();
}

/// Runs `step` once the event loop of the next modal dialog or pop-up menu runs.
void whenShown(std::function<void()> step) {
    // The timer is queued first and fires inside the nested event loop that the following click
    // starts. Call this before the action that opens the dialog, with no event processing in
    // between, and let the step close what was opened, or the click does not return. Steps may
    // capture locals by reference because they run while the test function waits in that click.
    QTimer::singleShot(0, std::move(step));
}

QDialog *modalDialog() {
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    EXPECT_NE(dialog, nullptr) << "no modal dialog is shown";
    return dialog;
}

QMenu *popUp() {
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    EXPECT_NE(menu, nullptr) << "no pop-up menu is shown";
    return menu;
}

QAction *action(QMenu *menu, const QString &text) {
    // The text has to match exactly, including the dots of items such as "Load project...".
    for (QAction *a : menu->actions())
        if (a->text() == text)
            return a;
    ADD_FAILURE() << "no item " << text.toStdString();
    return nullptr;
}

/// Chooses an item of a shown menu with the mouse.
void choose(QMenu *menu, const QString &text) {
    // A missing item has already been recorded as a failure by action(), so the click is just left
    // out.
    if (QAction *a = action(menu, text))
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
}

void retype(QWidget *edit, const QString &text) {
    edit->setFocus();
    // Real key strokes replace the text, so the edit reacts as it does to a user; setText would
    // not send the textEdited signal.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    gui_test::typeText(edit, text);
}

/// A click on a radio button's indicator.
void tick(QWidget *button) {
    // The indicator sits at the left end, so half the height serves as both coordinates: a button
    // 20 pixels high is clicked at (10, 10). The centre of a wide button can lie beyond its label,
    // where a radio button ignores clicks.
    gui_test::click(button, QPoint(button->height() / 2, button->height() / 2));
}

void clickEntry(QWidget *dialog, const QString &text) {
    auto *list = control<QListWidget>(dialog, FileList);
    // A part of the entry's text is enough to find it, and the first match is clicked. A failed
    // assertion leaves this function but not the step that called it.
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchContains);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    // Item rectangles are in viewport coordinates, so the click goes to the viewport and not to
    // the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(found.front()).center());
}

std::string firstLine(const std::string &path) {
    std::ifstream in(path);
    std::string line;
    // getline removes the line feed but keeps a carriage return before it, which lets the tests
    // see that a file was written with CR LF line ends. A file that cannot be opened gives an
    // empty string.
    std::getline(in, line);
    return line;
}

class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings are taken over and the program directory is set before start-up, which
        // receives both through app. The loader follows, since its factories are made from
        // app.libraries, and the window comes last because it is built on the loader.
        scratch.holdSettingsOf(app);
        app.ProgramDirectory = std::string(ORVEN_BIN_DIR) + "/";
        ASSERT_TRUE(orven::StartUpWithPaths(app));
        platform::qt::InstallQtSinks();
        loader = std::make_unique<FormLoader>(ControlFactories(app.libraries));
        window = std::make_unique<MainWindow>(app, *loader);
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        // The window was constructed with a reference to the loader, so it has to go first.
        window.reset();
        loader.reset();
    }

    void openExample() {
        window->loadProject(example("example.orp"));
        QApplication::processEvents();
    }
    /// The files dropped on the window.
    void drop(const std::vector<std::string> &paths) {
        // The drag and drop events do not take ownership of the data, so it must outlive both of
        // them and is deleted here afterwards.
        auto *data = new QMimeData;
        QList<QUrl> urls;
        for (const std::string &path : paths)
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
        data->setUrls(urls);
        const QPoint at(50, 50);
        // A drop is preceded by a drag-enter, as on a real desktop; its acceptance is checked
        // before the files are delivered.
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        EXPECT_TRUE(enter.isAccepted()) << "the window takes files";
        QDropEvent event(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &event);
        delete data;
        QApplication::processEvents();
    }
    /// A file of the first `rows` rows of the example foil spectrum.
    std::string shortFile(int rows) {
        std::ifstream in(example("cu_foil_synthetic_transmission.dat"));
        std::string text, line;
        // The loop runs from 0 to rows inclusive, so the first line of the file is not counted as
        // a row: shortFile(5) copies six lines.
        for (int n = 0; n <= rows && std::getline(in, line); ++n)
            text += line + "\n";
        return scratch.write("short.dat", text);
    }
    void remember(const char *key, const std::string &value) {
        // The dialogs take their starting directory and pattern from this section, so a scratch
        // path such as "*.dat" under "Load" makes the file list show the test's own files.
        platform::WriteProfileString(app.SettingsPath, "Directories", key, value);
    }
    void clickControl(int id) { gui_test::click(control(window.get(), id)); }
    QString text(int id) {
        // Some controls are labels and others line edits; the label is tried first and anything
        // else is read as a line edit.
        if (auto *label = qobject_cast<QLabel *>(control(window.get(), id)))
            return label->text();
        return control<QLineEdit>(window.get(), id)->text();
    }

    gui_test::ScratchDir scratch;
    gui_test::MessageRecorder messages;
    orven::AppState app;
    std::unique_ptr<FormLoader> loader;
    std::unique_ptr<MainWindow> window;
};

TEST_F(CommandsTest, ApplyToAllSpectraIsGrayedInBothMenusWithOneSpectrum) {
    drop({example("cu_foil_synthetic_transmission.dat")});
    ASSERT_EQ(app.Spectra.count(), 1);
    auto itemsUsable = [](QMenu *menu) {
        QAction *apply = action(menu, QStringLiteral("Apply to all spectra"));
        // Without the item or its submenu the result stays empty. It then differs from the nine
        // values expected below, so a missing submenu cannot pass as a grayed one.
        std::vector<bool> usable;
        if (apply && apply->menu())
            for (QAction *a : apply->menu()->actions())
                usable.push_back(a->isEnabled());
        return usable;
    };
    std::vector<bool> projectItems, popUpItems;
    bool saveUsable = false;
    QPoint popUpAt;
    whenShown([&] {
        QMenu *menu = popUp();
        projectItems = itemsUsable(menu);
        saveUsable = action(menu, QStringLiteral("Save project as..."))->isEnabled();
        // Closing the menu ends its event loop and lets the click that opened it return.
        menu->close();
    });
    clickControl(id::ProjectMenu);
    EXPECT_EQ(projectItems, std::vector<bool>(9, false));
    EXPECT_TRUE(saveUsable);

    QWidget *label = control(window.get(), id::HeaderLine);
    const QPoint at(10, 5);
    whenShown([&] {
        QMenu *menu = popUp();
        popUpItems = itemsUsable(menu);
        popUpAt = menu->pos();
        menu->close();
    });
    QTest::mouseClick(label, Qt::RightButton, Qt::NoModifier, at);
    EXPECT_EQ(popUpItems, std::vector<bool>(9, false));
    const QPoint global = label->mapToGlobal(at);
    // The menu opens 20 pixels to the left of the pointer and 5 above it, but not at negative
    // coordinates: a click at global (300, 200) gives (280, 195), one at (12, 200) gives (0, 195).
    EXPECT_EQ(popUpAt, QPoint(std::max(0, global.x() - 20), std::max(0, global.y() - 5)));

    // Loading the project replaces the single dropped spectrum by four, after which the same nine
    // items must be usable.
    openExample();
    whenShown([&] {
        projectItems = itemsUsable(popUp());
        popUp()->close();
    });
    clickControl(id::ProjectMenu);
    EXPECT_EQ(projectItems, std::vector<bool>(9, true)) << "four spectra";
}

TEST_F(CommandsTest, FiveTypedThenUpWithFourSpectraSelectsTheFirst) {
    openExample();
    auto *number = control<QLineEdit>(window.get(), id::SpectrumNumber);
    retype(number, QStringLiteral("5"));
    QWidget *arrows = control(window.get(), id::SpectrumScroll);
    // The child near the top left corner of the scroll control is its upper arrow. With 5 typed
    // and four spectra present, the click must lead to spectrum 1, not to 4 or 6.
    gui_test::click(arrows->childAt(3, 3));
    EXPECT_EQ(number->text(), QStringLiteral("1"));
    EXPECT_EQ(app.CurrentSpectrum, &app.Spectra.at(0));
    EXPECT_TRUE(text(id::HeaderLine).startsWith(QStringLiteral("cu_foil_synthetic_transmission")));
}

TEST_F(CommandsTest, RemovingTheRangeThreeThroughTwoRemovesNothing) {
    openExample();
    bool stayedOpen = false;
    whenShown([&] {
        QDialog *d = modalDialog();
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Remove spectra"));
        retype(control(d, 304), QStringLiteral("3"));
        EXPECT_TRUE(control<QRadioButton>(d, 303)->isChecked()) << "typing chooses the range";
        // The range 3 to 5 is refused and the dialog stays open, so the same step can correct the
        // end to 2. The reversed range 3 to 2 is accepted, closes the dialog and removes nothing.
        retype(control(d, 305), QStringLiteral("5"));
        gui_test::click(control(d, Ok));
        // Visibility is read inside the step, while the dialog still exists, and checked after the
        // click has returned.
        stayedOpen = d->isVisible();
        retype(control(d, 305), QStringLiteral("2"));
        gui_test::click(control(d, Ok));
    });
    clickControl(id::Remove);
    EXPECT_TRUE(stayedOpen) << "5 is no spectrum of four";
    EXPECT_EQ(app.Spectra.count(), 4);
    EXPECT_EQ(text(id::SpectrumCount), QStringLiteral(" of 4"));

    whenShown([&] {
        QDialog *d = modalDialog();
        // Control 302 chooses all spectra; removing them brings the window back to its empty
        // state.
        tick(control(d, 302));
        gui_test::click(control(d, Ok));
    });
    clickControl(id::Remove);
    EXPECT_EQ(app.Spectra.count(), 0);
    EXPECT_TRUE(window->presenter().emptyState());
}

TEST_F(CommandsTest, TwoDroppedFilesAppendTwoSpectraTheSecondCurrent) {
    openExample();
    drop({example("cu_oxide_synthetic_transmission.dat"), example("cu_oxide_synthetic_mu.dat")});
    ASSERT_EQ(app.Spectra.count(), 6);
    // Spectra are numbered from 1 on the screen but indexed from 0, so the second dropped file is
    // index 5 and is shown as 6.
    EXPECT_EQ(app.CurrentSpectrum, &app.Spectra.at(5));
    EXPECT_EQ(text(id::SpectrumNumber), QStringLiteral("6"));
    EXPECT_EQ(text(id::SpectrumCount), QStringLiteral(" of 6"));
    EXPECT_TRUE(text(id::HeaderLine).startsWith(QStringLiteral("cu_oxide_synthetic_mu.dat")));
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(CommandsTest, ATooShortFileIsRefusedByAddAndByReplace) {
    openExample();
    const std::string fivePoints = shortFile(5);
    remember("Load", scratch.file("*.dat"));
    // The reference and the two copies serve different checks: the current spectrum must be the
    // same object as before, and its file name and curve must have kept their values.
    orven::Spectrum &shown = *app.CurrentSpectrum;
    const orven::Curve mu = *shown.InitialMu;
    const std::string file = shown.FileName;
    for (int button : {id::Add, id::Replace}) {
        // Clearing the list for each button makes the comparison below demand exactly one message
        // from Add and one from Replace.
        messages.boxes.clear();
        whenShown([&] {
            QDialog *d = modalDialog();
            clickEntry(d, QStringLiteral("short.dat"));
            gui_test::click(control(d, Ok));
        });
        clickControl(button);
        EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Too short spectrum"})) << button;
        EXPECT_EQ(app.Spectra.count(), 4) << button;
        EXPECT_EQ(app.CurrentSpectrum, &shown) << button;
        EXPECT_EQ(shown.FileName, file) << button;
        EXPECT_EQ(*shown.InitialMu, mu) << button;
        EXPECT_EQ(text(id::SpectrumNumber), QStringLiteral("4")) << button;
    }
    // The refused file is still remembered as the last one chosen: the entry now holds its full
    // path instead of the pattern.
    EXPECT_EQ(platform::ReadProfileString(app.SettingsPath, "Directories", "Load", ""), fivePoints);
}

TEST_F(CommandsTest, AddSpecialRefusesASpectrumThatIsNotThereInTheDialog) {
    openExample();
    std::string refusal;
    bool stayedOpen = false;
    whenShown([&] {
        QDialog *d = modalDialog();
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Add special spectrum"));
        // Controls 404 and 405 take the two spectrum numbers of the difference, and after typing
        // in them its radio button 403 must be the one chosen.
        retype(control(d, 404), QStringLiteral("1"));
        retype(control(d, 405), QStringLiteral("9"));
        EXPECT_TRUE(control<QRadioButton>(d, 403)->isChecked());
        EXPECT_FALSE(d->findChild<QWidget *>(QStringLiteral("rangeGroup"))->isVisible());
        gui_test::click(control(d, Ok));
        stayedOpen = d->isVisible();
        // The message is copied while the dialog is still open, which ties it to the refused 9 and
        // not to the later calculation with 2.
        refusal = messages.texts().empty() ? "" : messages.texts().back();
        retype(control(d, 405), QStringLiteral("2"));
        gui_test::click(control(d, Ok));
    });
    clickControl(id::AddSpecial);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(refusal, "Spectrum numbers run from 1 to 4");
    ASSERT_EQ(app.Spectra.count(), 5);
    const orven::Spectrum &special = app.Spectra.at(4);
    EXPECT_EQ(app.CurrentSpectrum, &special);
    EXPECT_TRUE(special.IsSpecial);
    EXPECT_EQ(special.FileType, orven::SpecialDifference);
    // The arguments are kept as numbers counted from 1, as typed, and not as list indices.
    EXPECT_EQ(special.SpecialArg1, 1);
    EXPECT_EQ(special.SpecialArg2, 2);
    EXPECT_EQ(text(id::HeaderLine), QStringLiteral("difference between spectra 1 and 2"));
    EXPECT_EQ(messages.boxes.size(), 1u) << "no message at the recalculation";
}

TEST_F(CommandsTest, AProjectIsSavedAndLoadedThroughTheDialogs) {
    openExample();
    remember("Project", scratch.file("*.orp"));
    app.Spectra.at(3).Params.vis_muDer = true;
    whenShown([&] {
        // The inner step is queued before the menu item is chosen, because that choice opens the
        // second modal loop, the one of the file dialog. It then finds the dialog active and no
        // longer the menu.
        whenShown([&] {
            QDialog *d = modalDialog();
            retype(control(d, NameEdit), QStringLiteral("round.orp"));
            gui_test::click(control(d, Ok));
        });
        choose(popUp(), QStringLiteral("Save project as..."));
    });
    clickControl(id::ProjectMenu);
    const std::string saved = scratch.file("round.orp");
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_EQ(firstLine(saved), "[Spectra]\r");

    // The flag is turned back after saving, so its value true at the end can come only from the
    // loaded file.
    app.Spectra.at(3).Params.vis_muDer = false;
    whenShown([&] {
        whenShown([&] {
            QDialog *d = modalDialog();
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Open project"));
            clickEntry(d, QStringLiteral("round.orp"));
            gui_test::click(control(d, Ok));
        });
        choose(popUp(), QStringLiteral("Load project..."));
    });
    clickControl(id::ProjectMenu);
    ASSERT_EQ(app.Spectra.count(), 4);
    EXPECT_TRUE(app.Spectra.at(3).Params.vis_muDer) << "as saved";
    EXPECT_EQ(text(id::SpectrumCount), QStringLiteral(" of 4"));
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(CommandsTest, MakeOutputFileWritesTheChosenColumns) {
    openExample();
    remember("Output file", scratch.file("*.txt"));
    whenShown([&] {
        whenShown([&] {
            QDialog *d = modalDialog();
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Make output file"));
            retype(control(d, NameEdit), QStringLiteral("curves.txt"));
            gui_test::click(control(d, Ok));
        });
        choose(popUp(), QStringLiteral("Make output file..."));
    });
    clickControl(id::ProjectMenu);
    const std::string written = scratch.file("curves.txt");
    ASSERT_TRUE(fs::exists(written));
    EXPECT_EQ(firstLine(written), "E\tmu\r");
    std::ifstream in(written);
    int lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    const orven::SpectrumParams &p = app.CurrentSpectrum->Params;
    // One header line is followed by the points from WorkFirst to WorkLast, both included: 10 to
    // 14 would give five points and six lines.
    EXPECT_EQ(lines, 1 + p.WorkLast - p.WorkFirst + 1);
}

TEST_F(CommandsTest, AFormatDefinedForADroppedFileReadsItAndKnowsTheNextOfItsLayout) {
    const std::string first = rules_test::WriteUnknownLayout(scratch.path(), "ti_a.dat");
    // The second file has the same layout but starts ten rows later in the data, as the checks at
    // the end of this test show. That makes the two files distinguishable once they are read.
    const std::string second = rules_test::WriteUnknownLayout(scratch.path(), "ti_b.dat", true);
    if (first.empty())
        GTEST_SKIP() << "shared data not found: " << ORVEN_SHARED_DATA << "/xas/tipb.305";
    window->presenter().enterEmptyState();
    // The answer is prepared before the drop, since the question about the unknown file is asked
    // while the drop is being handled. Yes leads to the format dialog.
    messages.answerNext(Answer::Yes);
    std::vector<QString> energyEntries;
    whenShown([&] {
        QDialog *d = modalDialog();
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Define a format"));
        auto *energy = control<QComboBox>(d, 54);
        for (int k = 0; k < energy->count(); ++k)
            energyEntries.push_back(energy->itemText(k));
        // Fluorescence, the signal in the third column.
        tick(control(d, 57));
        auto *signal = control<QComboBox>(d, 60);
        signal->setFocus();
        // After Down and Up the signal must stand at index 2, the third entry, and the formula
        // below must name Col3 accordingly.
        QTest::keyClick(signal, Qt::Key_Down);
        QTest::keyClick(signal, Qt::Key_Up);
        EXPECT_EQ(signal->currentIndex(), 2);
        EXPECT_EQ(control<QLabel>(d, 64)->text(), QStringLiteral("E = Col1 eV,  mu = Col3/Col2"));
        retype(control(d, 53), QStringLiteral("Ti fluorescence"));
        gui_test::click(control(d, Ok));
    });
    drop({first});
    EXPECT_EQ(energyEntries,
              (std::vector<QString>{QStringLiteral("Col1  mono_x"), QStringLiteral("Col2  ch_a"),
                                    QStringLiteral("Col3  ch_b"), QStringLiteral("Col4  ch_c")}));
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].buttons, platform::Buttons::YesNo);
    ASSERT_EQ(app.Spectra.count(), 1);
    EXPECT_FALSE(window->presenter().emptyState());
    const std::vector<rules_test::TipbRow> rows = rules_test::TipbRows();
    // This reference is read again after the second file has been added, so it relies on appending
    // to the list leaving existing spectra in place.
    const orven::Spectrum &a = app.Spectra.at(0);
    ASSERT_FALSE(a.ReadFailed);
    EXPECT_EQ(a.Params.ModeTF, 2);
    ASSERT_EQ(a.LastIndex + 1, static_cast<int>(rows.size()));
    // The formula Col3/Col2 from the dialog corresponds to i1/i0 of the source rows, so a swapped
    // or shifted column would show here.
    EXPECT_NEAR((*a.InitialMu)[100], rows[100].i1 / rows[100].i0, 1e-12);
    // The stored entry begins with the name of the format, whose 15 characters are compared; what
    // follows them is left unchecked.
    EXPECT_EQ(platform::ReadProfileString(app.FormatsPath, "Formats", "Format1", "").substr(0, 15),
              "Ti fluorescence");

    messages.boxes.clear();
    drop({second});
    EXPECT_TRUE(messages.boxes.empty()) << "the next file of the layout needs no question";
    ASSERT_EQ(app.Spectra.count(), 2);
    const orven::Spectrum &b = app.Spectra.at(1);
    EXPECT_EQ(b.FileType, a.FileType);
    EXPECT_EQ(b.LastIndex, a.LastIndex - 10);
    // Its first point is row 10 of the source, which matches the ten points fewer checked just
    // above.
    EXPECT_NEAR((*b.InitialMu)[0], rows[10].i1 / rows[10].i0, 1e-12);
    EXPECT_EQ(app.CurrentSpectrum, &b);
}

TEST_F(CommandsTest, TheSpectrumMenuScrollsWithinTheScreen) {
    openExample();
    // Together with the four of the example this makes 124 entries. They are appended straight to
    // the list, without the file commands or their dialogs.
    for (int k = 0; k < 120; ++k)
        app.Spectra.append(orven::CreateSpectrum("placeholder.dat", orven::SpectrumKind::Full,
                                                 app.DefaultSpectrum.get(), "/data/placeholder"));
    int height = 0, columns = 0, chosen = 0;
    whenShown([&] {
        QMenu *menu = popUp();
        height = menu->height();
        // A menu too tall for the screen could also wrap into several columns, each with its own
        // left edge. A single distinct edge therefore shows that this one scrolls.
        std::set<int> lefts;
        for (QAction *a : menu->actions())
            lefts.insert(menu->actionGeometry(a).left());
        columns = static_cast<int>(lefts.size());
        QTest::keyClick(menu, Qt::Key_End);
        QTest::keyClick(menu, Qt::Key_Return);
        // Return closes the menu if it chose an item. The close() after it ends the loop in the
        // other case too, so the test fails at the assertion below instead of hanging.
        chosen = menu->isVisible() ? 0 : 1;
        menu->close();
    });
    clickControl(id::SpectrumMenu);
    ASSERT_EQ(chosen, 1);
    EXPECT_LE(height, window->screen()->availableGeometry().height());
    EXPECT_EQ(columns, 1);
    EXPECT_EQ(app.CurrentSpectrum, &app.Spectra.at(app.Spectra.count() - 1))
        << "the item chosen gives its own spectrum, wherever it is shown";
}

TEST_F(CommandsTest, AStartWithoutFilesOpensTheAddDialogOverTheEmptyWindow) {
    QString title;
    // Both start with the value opposite to the one expected, so the checks fail if the step does
    // not run or finds no dialog.
    bool addUsable = false, applyUsable = true;
    // The dialog opens once the window runs its events: after the command posted here.
    window->openAddDialog();
    whenShown([&] {
        QDialog *d = modalDialog();
        if (!d)
            return;
        title = d->windowTitle();
        addUsable = control(window.get(), id::Add)->isEnabled();
        applyUsable = control(window.get(), id::Apply)->isEnabled();
        // Rejecting the dialog ends its loop, without which the wait below would not return. The
        // spectrum list must then still be empty.
        d->reject();
    });
    QTest::qWait(20);
    EXPECT_EQ(title, QStringLiteral("Add spectra"));
    EXPECT_TRUE(addUsable);
    EXPECT_FALSE(applyUsable);
    EXPECT_TRUE(window->presenter().emptyState());
    EXPECT_EQ(app.Spectra.count(), 0);
}

} // namespace
