// The list and file commands without the window's widgets: Add and Replace with their checks of
// the reading, Remove, Add special, the project menu and the right-button pop-up with "Apply to
// all spectra", projects and output files, dropped files with a format defined for an unknown
// one, and Cancel in the choice of a correction file.
#include "commandmenus.h"
#include "controlids.h"
#include "fakeview.h"
#include "harness.h"
#include "listcommands.h"
#include "maincommands.h"
#include "mainpresenter.h"
#include "unknownlayout.h"

#include "processing/correction.h"
#include "processing/recalculate.h"
#include "spectra/chosenspectra.h"
#include "spectra/formatdefinition.h"

#include "platform/profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace orven;
using namespace orven::mainwindow;
using mw_test::FakeGraph;
using mw_test::FakeView;
using platform::Answer;
namespace fs = std::filesystem;

namespace {

// The path is built from the source directory macro, so it doesn't depend on the directory the
// tests are started from.
std::string example(const std::string &name) {
    return (fs::path(ORVEN_SOURCE_DIR) / "examples" / name).string();
}

// Foil and Oxide are recognised as files of currents, Mixture as energy and mu. Tests rely on this
// difference: a dropped Mixture must come out as EnergyMuType without anyone naming the type.
const std::string Foil = example("cu_foil_synthetic_transmission.dat");
const std::string Oxide = example("cu_oxide_synthetic_transmission.dat");
const std::string Mixture = example("cu_mixture_synthetic_mu.dat");

// The dialogs of the commands, answering as the test says and recording what they were shown.
class FakeFiles : public FileCommandHost {
public:
    explicit FakeFiles(AppState &app) : m_app(app) {}

    bool dataDialogOpen() override { return dialogOpen; }
    // Plays the Add dialog. The arguments are recorded before the answer is looked at, so a test
    // can check where a cancelled dialog would have started.
    std::optional<ChosenFile> addSpectra(const std::string &start, int16_t type,
                                         int16_t modeTF) override {
        starts.push_back(start);
        shownType = type;
        shownMode = modeTF;
        // An unset `chosen` stands for Cancel: the list is left alone and the command gets no
        // file.
        if (!chosen)
            return std::nullopt;
        // The dialog appends a spectrum for each file it took.
        AppendChosenSpectra(m_app, files.empty() ? std::vector{chosen->path} : files, chosen->type);
        return chosen;
    }
    // Unlike addSpectra this leaves the list untouched. It only names the file, and the command
    // under test has to read it and decide whether it replaces the current spectrum.
    std::optional<ChosenFile> replaceSpectrum(const std::string &start, int16_t type,
                                              int16_t modeTF) override {
        starts.push_back(start);
        shownType = type;
        shownMode = modeTF;
        return chosen;
    }
    std::optional<RemoveChoice> chooseRemoval(int count) override {
        removalCount = count;
        return removal;
    }
    // Keeps what the command offered, both the definition shown at first and the permitted
    // sources, then gives the prepared answer without checking it against those sources.
    std::optional<SpecialDefinition> chooseSpecial(const SpecialDefinition &shown,
                                                   const SpecialSources &s) override {
        shownSpecial = shown;
        sources = s;
        return special;
    }
    std::optional<std::string> chooseProject(const std::string &start) override {
        starts.push_back(start);
        return project;
    }
    std::optional<std::string> chooseSaveFile(const std::string &key, OutputOptions *options,
                                              const OutputSource *) override {
        // Each request is recorded by its key, which tells a project from an output file.
        // `options` may be null, and the caller's options stay as they were unless the test
        // prepared some.
        saveKeys.push_back(key);
        if (options && chosenOptions)
            *options = *chosenOptions;
        return savePath;
    }
    void loadProject(const std::string &path) override { loaded.push_back(path); }
    // The path is recorded before the refusal, so `asked` also counts the calls that define
    // nothing. With `defineIt` set the path must be one that can be previewed, because the preview
    // is dereferenced at once.
    std::optional<DefinedType> defineFormat(const std::string &path) override {
        asked.push_back(path);
        if (!defineIt)
            return std::nullopt;
        // What the dialog does when the user takes the columns it suggests.
        const DataFilePreview p = *PreviewDataFile(path);
        const DefinedFormat d = DefineFormat(p, SuggestedChoice(p, path));
        // The format is really stored in the formats file of the application, which is what lets a
        // later file of the same layout be recognised without another question.
        return DefinedType{StoreUserFormat(m_app.FormatsPath, d.fields).type, d.modeTF};
    }
    ReaderHost &readerHost() override { return reader; }

    bool dialogOpen = false;
    std::optional<ChosenFile> chosen;
    std::vector<std::string> files; ///< the files the add dialog takes (the chosen one when none)
    std::vector<std::string> starts;
    int16_t shownType = 0, shownMode = 0;
    std::optional<RemoveChoice> removal;
    int removalCount = 0;
    std::optional<SpecialDefinition> special;
    SpecialDefinition shownSpecial;
    SpecialSources sources;
    std::optional<std::string> project, savePath;
    std::optional<OutputOptions> chosenOptions;
    std::vector<std::string> saveKeys, loaded, asked;
    bool defineIt = false;
    // Wrong data met while reading gets this fixed answer, so no test has to wait for a question.
    FixedAnswerHost reader{WrongDataAnswer::SkipSpectrum};

private:
    // Held by reference, so the application state must outlive this object. The fixture ensures it
    // by declaring `app` first.
    AppState &m_app;
};

// One request seen by the presenter's observer. The defaulted comparison lets a test compare a
// whole vector at once, which checks the number and the order of the requests as well as their
// values.
struct Recalculation {
    int stage, redraw;
    bool operator==(const Recalculation &) const = default;
};

// Joins the real presenter and commands to a fake view, graph and set of dialogs. A test prepares
// the answers in `files`, `view` and `messages`, sends a command, then looks at the list, the
// recorded requests and the message boxes.
class ListCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings are redirected to the scratch directory before start-up runs, so that
        // start-up already works with the redirected ones.
        scratch.holdSettingsOf(app);
        // The trailing slash matters: the first Add is expected to start at this string with "*.*"
        // appended directly.
        app.ProgramDirectory = std::string(ORVEN_BIN_DIR) + "/";
        ASSERT_TRUE(StartUpWithPaths(app));
        presenter.setRecalculationObserver([this](const Spectrum &, uint8_t stage, uint8_t redraw) {
            recalculations.push_back({stage, redraw});
        });
    }

    /// Adds `paths` through the "Add" command; the last becomes current.
    void add(std::vector<std::string> paths, int16_t type = CurrentsType) {
        // The last path has to be copied here, before the next statement moves the vector away.
        files.chosen = ChosenFile{paths.back(), type, 1};
        files.files = std::move(paths);
        commands.onCommand(id::Add, 0);
        // Puts the dialog back to Cancel and forgets the requests and boxes of this step, so that
        // the test afterwards sees only what its own commands cause.
        files.chosen.reset();
        files.files.clear();
        recalculations.clear();
        messages.boxes.clear();
    }
    /// A file of the first `rows` rows of the example foil spectrum.
    std::string shortFile(int rows) {
        std::ifstream in(Foil);
        std::string text, line;
        // The loop runs from 0 to `rows` inclusive and so copies one line more than the number of
        // rows, the extra one being the heading. For 5 rows it takes six lines. Each call writes
        // the same name, short.dat.
        for (int n = 0; n <= rows && std::getline(in, line); ++n)
            text += line + "\n";
        return scratch.write("short.dat", text);
    }
    int count() { return app.Spectra.count(); }

    gui_test::ScratchDir scratch;
    gui_test::MessageRecorder messages;
    AppState app;
    FakeView view;
    FakeGraph graph;
    // The order of these members is a rule: the presenter is built on `app`, `view` and `graph`,
    // and the commands on the presenter and `files`. Members are constructed from the top down and
    // destroyed in reverse, so what is referred to must stand above its user.
    MainPresenter presenter{app, view, graph};
    FakeFiles files{app};
    MainCommands commands{presenter, &files};
    std::vector<Recalculation> recalculations;
};

// The fake dialog appends both spectra unread, and the command then has to read them. It is
// expected to process each one fully without drawing and to redraw once at the end, which gives
// three requests for two files.
TEST_F(ListCommandsTest, AddReadsEachNewSpectrumThenShowsTheLast) {
    presenter.enterEmptyState();
    files.chosen = ChosenFile{Oxide, CurrentsType, 2};
    files.files = {Foil, Oxide};
    commands.onCommand(id::Add, 0);
    ASSERT_EQ(count(), 2);
    // Nothing was stored under "Load" yet, so the dialog starts in the program directory.
    EXPECT_EQ(files.starts, (std::vector<std::string>{app.ProgramDirectory + "*.*"}));
    EXPECT_FALSE(presenter.emptyState());
    EXPECT_EQ(presenter.currentNumber(), 2);
    // Spectrum numbers count from 1 and list positions from 0, so number 2 is at(1).
    EXPECT_EQ(app.CurrentSpectrum, &app.Spectra.at(1));
    for (int i = 0; i < 2; ++i) {
        EXPECT_GE(app.Spectra.at(i).LastIndex, 100) << i;
        // The mode chosen in the dialog goes to every spectrum of the batch, not only to the last.
        EXPECT_EQ(app.Spectra.at(i).Params.ModeTF, 2) << i;
    }
    EXPECT_EQ(recalculations, (std::vector<Recalculation>{{StageFull, RedrawNone},
                                                          {StageFull, RedrawNone},
                                                          {StageDerivatives, RedrawAll}}));
    EXPECT_EQ(platform::ReadProfileString(app.SettingsPath, "Directories", "Load", ""), Oxide);
    EXPECT_EQ(platform::ReadProfileString(app.SettingsPath, "Spectrum", "ModeTF", ""), "2");
    EXPECT_EQ(view.text(id::SpectrumCount), " of 2");

    // This second Add is cancelled, but the fake still records its starting path.
    files.chosen.reset();
    commands.onCommand(id::Add, 0);
    EXPECT_EQ(files.starts.back(), Oxide) << "the next dialog starts where the last one ended";
}

// Checks that a batch is taken whole or not at all. In the second round Oxide is good and comes
// first, yet it must not stay in the list once the file of five points after it is refused.
TEST_F(ListCommandsTest, ATooShortSpectrumIsAddedNeitherAloneNorWithOthers) {
    add({Foil, Mixture}, EnergyMuType);
    presenter.selectSpectrum(1);
    Spectrum *const shown = app.CurrentSpectrum;
    // A copy of the values, because comparing the pointer alone would not reveal a shown spectrum
    // whose data had been overwritten.
    const Curve energies = *shown->EnergyRaw;
    const std::string fivePoints = shortFile(5);
    for (const std::vector<std::string> &paths :
         {std::vector{fivePoints}, std::vector{Oxide, fivePoints}}) {
        messages.boxes.clear();
        files.chosen = ChosenFile{paths.back(), CurrentsType, 1};
        files.files = paths;
        commands.onCommand(id::Add, 0);
        // Exactly one box is expected in each round, also when a good file stands beside the short
        // one.
        EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Too short spectrum"}));
        EXPECT_EQ(count(), 2);
        EXPECT_EQ(presenter.currentNumber(), 1);
        EXPECT_EQ(app.CurrentSpectrum, shown);
        EXPECT_EQ(*shown->EnergyRaw, energies);
    }
    EXPECT_EQ(messages.boxes[0].caption, "Error");

    // Six points are enough.
    files.files = {shortFile(6)};
    // The file list is filled first because the chosen path is taken from it. With five points
    // refused above and six accepted here, the limit is fixed from both sides.
    files.chosen = ChosenFile{files.files[0], CurrentsType, 1};
    messages.boxes.clear();
    commands.onCommand(id::Add, 0);
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_EQ(count(), 3);
}

// No answer is prepared, so the dialog is cancelled. The window must then be in the empty state,
// although the test never entered it itself.
TEST_F(ListCommandsTest, CancellingAddWithoutSpectraLeavesTheWindowEmpty) {
    commands.onCommand(id::Add, 0);
    EXPECT_TRUE(presenter.emptyState());
    EXPECT_EQ(count(), 0);
    // Cancel must not store a starting directory, so the section doesn't even exist.
    EXPECT_FALSE(platform::Profile::load(app.SettingsPath).hasSection("Directories"));
}

// A file is prepared on purpose: if either command went on to its dialog in spite of the open one,
// Oxide would appear as a second spectrum or in place of Foil.
TEST_F(ListCommandsTest, AddAndReplaceWaitForAnOpenFileDialog) {
    add({Foil});
    files.dialogOpen = true;
    files.chosen = ChosenFile{Oxide, CurrentsType, 1};
    commands.onCommand(id::Add, 0);
    commands.onCommand(id::Replace, 0);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(app.Spectra.at(0).FileName, Foil);
    EXPECT_TRUE(recalculations.empty());
}

// A replacement must be read and checked before anything of the current spectrum is given up. The
// first half offers five points and expects no change, the second a good file and expects new data
// in the same object.
TEST_F(ListCommandsTest, ReplaceSwapsInOnlyAGoodReading) {
    add({Foil, Mixture}, EnergyMuType);
    presenter.selectSpectrum(1);
    Spectrum *const shown = app.CurrentSpectrum;
    // Set by hand to a known value, so that the end of the test can tell kept parameters from
    // fresh ones.
    shown->Params.Normalize = 1;
    const Curve mu = *shown->InitialMu;
    const int16_t points = shown->LastIndex;

    files.chosen = ChosenFile{shortFile(5), CurrentsType, 1};
    commands.onCommand(id::Replace, 0);
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Too short spectrum"}));
    EXPECT_EQ(shown->FileName, Foil);
    EXPECT_EQ(*shown->InitialMu, mu);
    EXPECT_EQ(shown->LastIndex, points);
    // A refused reading must not ask for any processing or drawing.
    EXPECT_TRUE(recalculations.empty());

    messages.boxes.clear();
    files.chosen = ChosenFile{Oxide, CurrentsType, 1};
    commands.onCommand(id::Replace, 0);
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_EQ(app.CurrentSpectrum, shown) << "the spectrum keeps its place";
    EXPECT_EQ(shown->FileName, Oxide);
    EXPECT_NE(*shown->InitialMu, mu);
    EXPECT_EQ(shown->Params.Normalize, 1) << "and its processing parameters";
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(recalculations, (std::vector<Recalculation>{{StageFull, RedrawAll}}));
    // The dialog was offered the type of currents, although both files had been added with
    // EnergyMuType as the dialog's choice.
    EXPECT_EQ(files.shownType, CurrentsType);
}

// Three ordinary spectra take the numbers 1 to 3, so the special one becomes number 4. Replace
// must then open the dialog of special spectra instead of the file dialog and change that same
// object.
TEST_F(ListCommandsTest, ReplaceOnASpecialSpectrumRedefinesItInPlace) {
    add({Foil, Oxide});
    add({Mixture}, EnergyMuType);
    // The fields are the kind, whether the numbers form a range, and the two numbers. This one is
    // the difference between spectra 2 and 1.
    files.special = SpecialDefinition{SpecialDifference, false, 2, 1};
    commands.onCommand(id::AddSpecial, 0);
    ASSERT_EQ(count(), 4);
    // The address is kept across Replace, so the later checks through it also show that the
    // element was redefined and not exchanged.
    Spectrum *const special = &app.Spectra.at(3);
    EXPECT_EQ(files.sources.self, 4);
    EXPECT_EQ(files.sources.highest, 3);
    EXPECT_EQ(app.CurrentSpectrum, special);
    EXPECT_EQ(special->FileType, SpecialDifference);
    EXPECT_EQ(special->SpecialArg1, 2);
    EXPECT_EQ(special->SpecialArg2, 1);
    EXPECT_EQ(special->Params.BaseLine, -1);
    EXPECT_EQ(recalculations, (std::vector<Recalculation>{{StageFull, RedrawFull}}));

    files.special = SpecialDefinition{SpecialRms, true, 1, 3};
    const size_t dialogs = files.starts.size();
    commands.onCommand(id::Replace, 0);
    // The dialog opens with the present definition of the spectrum, not with an empty one.
    EXPECT_EQ(files.shownSpecial, (SpecialDefinition{SpecialDifference, false, 2, 1}));
    EXPECT_EQ(files.sources.self, 4);
    EXPECT_EQ(files.sources.highest, 3) << "the last spectrum cannot name itself";
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(special->FileType, SpecialRms);
    EXPECT_EQ(special->SpecialArg1, 1);
    EXPECT_EQ(special->SpecialArg2, 3);
    // The number of recorded starting paths serves as a count of file dialogs, since both file
    // choices of the fake add to it.
    EXPECT_EQ(files.starts.size(), dialogs) << "no file dialog for a special spectrum";
}

TEST(SpecialChoice, WhatCannotBeFormedIsRefused) {
    // The fields are the number of the special spectrum itself, the highest number it may name,
    // and for each spectrum whether it was read from a file. Here spectrum 3 was not, so the range
    // 3 to 3 has no usable source, while 1 to 4 still has three.
    SpecialSources sources{5, 4, {true, true, false, true}};
    struct Case {
        SpecialDefinition d;
        std::string problem;
    } cases[] = {
        {{SpecialAverage, false, 0, 0}, ""},
        {{SpecialAverage, true, 1, 4}, ""},
        {{SpecialRms, true, 2, 2}, ""},
        {{SpecialDifference, false, 4, 1}, ""},
        {{SpecialAverage, true, 0, 2}, "Spectrum numbers run from 1 to 4"},
        {{SpecialRms, true, 1, 5}, "Spectrum numbers run from 1 to 4"},
        {{SpecialDifference, false, 1, 5}, "Spectrum numbers run from 1 to 4"},
        {{SpecialAverage, true, 3, 2}, "The first number of the range must not exceed the second"},
        {{SpecialAverage, true, 3, 3},
         "An average needs a spectrum read from a file among its "
         "spectra"},
        {{SpecialRms, true, 3, 3},
         "An rms spectrum needs a spectrum read from a file among its "
         "spectra"},
    };
    // No problem is turned into an empty string, so that permitted and refused definitions fit in
    // one table.
    for (const Case &c : cases)
        EXPECT_EQ(SpecialProblem(c.d, sources).value_or(""), c.problem)
            << c.d.kind << " " << c.d.first << " " << c.d.second;
    // A special spectrum in the middle of the list may not be its own source.
    SpecialSources middle{2, 4, {true, false, true, true}};
    // The special spectrum is number 2 here, so a difference of 2 and 1 would name itself, while 3
    // and 1 is allowed although 3 lies above it in the list.
    EXPECT_EQ(SpecialProblem({SpecialDifference, false, 2, 1}, middle).value_or(""),
              "A difference cannot be formed from the spectrum itself");
    EXPECT_EQ(SpecialProblem({SpecialDifference, false, 3, 1}, middle), std::nullopt);
    // With no possible source this message has to come first: the number 1 also exceeds the
    // highest number 0, but a complaint about a range from 1 to 0 would help nobody.
    SpecialSources none{2, 0, {false}};
    EXPECT_EQ(SpecialProblem({SpecialDifference, false, 1, 1}, none).value_or(""),
              "There is no spectrum to form it from");
}

// Each case starts from a, b, c, d with b current. Removing b leaves number 2 current, which is
// now c. Removing 2 to 3 leaves a and d with d as number 2. The reversed range 3 to 2 removes
// nothing, and an emptied list gives number 0.
TEST_F(ListCommandsTest, RemoveTakesTheChosenSpectra) {
    struct Case {
        RemoveChoice choice;
        std::vector<std::string> left;
        int current;
    } cases[] = {
        {{RemoveChoice::Current}, {"a", "c", "d"}, 2},
        {{RemoveChoice::All}, {}, 0},
        {{RemoveChoice::Range, 3, 2}, {"a", "b", "c", "d"}, 2},
        {{RemoveChoice::Range, 2, 3}, {"a", "d"}, 2},
        {{RemoveChoice::Range, 1, 4}, {}, 0},
    };
    for (const Case &c : cases) {
        // The list is rebuilt in each round because the round before may have removed any part of
        // it.
        app.Spectra.clear();
        for (const char *name : {"a", "b", "c", "d"}) {
            auto s = CreateSpectrum(name, SpectrumKind::Full, app.DefaultSpectrum.get(), name);
            s->FileType = CurrentsType;
            app.Spectra.append(std::move(s));
        }
        // A case that removed everything left the empty state behind, in which Remove does
        // nothing, so it has to be left before the next case.
        presenter.leaveEmptyState();
        presenter.selectSpectrum(2);
        files.removal = c.choice;
        commands.onCommand(id::Remove, 0);
        // The dialog is told the number of spectra before the removal.
        EXPECT_EQ(files.removalCount, 4);
        std::vector<std::string> left;
        for (int i = 0; i < count(); ++i)
            left.push_back(app.Spectra.at(i).FileName);
        EXPECT_EQ(left, c.left) << c.choice.kind << " " << c.choice.first << "-" << c.choice.second;
        EXPECT_EQ(presenter.currentNumber(), c.current);
        EXPECT_EQ(presenter.emptyState(), c.left.empty());
        EXPECT_EQ(view.text(id::SpectrumCount),
                  c.left.empty() ? "" : " of " + std::to_string(count()))
            << "the window was brought up to date";
    }
}

// The enabled state of each item, by command, through the sub-menus.
std::map<int, bool> usable(const std::vector<MenuItem> &items) {
    std::map<int, bool> result;
    for (const MenuItem &item : items) {
        if (item.separator)
            continue;
        // Only an item without a sub-menu is a command of its own. One that opens a sub-menu gets
        // no entry.
        if (item.submenu.empty())
            result[item.command] = item.enabled;
        // An item below a grayed parent can't be reached, so it counts as usable only when both
        // are enabled.
        for (const auto &[command, enabled] : usable(item.submenu))
            result[command] = enabled && item.enabled;
    }
    return result;
}

// Saving and output files need one spectrum. Copying to the others needs two, since with a single
// one there is nothing to copy to.
TEST(CommandMenus, ItemsAreGrayedUntilThereIsSomethingToDo) {
    for (int count : {0, 1, 2}) {
        const std::map<int, bool> items = usable(ProjectMenu(count));
        EXPECT_TRUE(items.at(id::LoadProject));
        EXPECT_EQ(items.at(id::SaveProject), count > 0);
        EXPECT_EQ(items.at(id::MakeOutputFile), count > 0);
        EXPECT_TRUE(items.at(id::About));
        const std::map<int, bool> popUp = usable(RightButtonMenu(count));
        ASSERT_EQ(popUp.size(), 9u);
        for (int command = id::FirstApplyToAll; command <= id::LastApplyToAll; ++command) {
            // The lookup by at() throws for a missing command, so this also checks that each one
            // is present in both menus.
            EXPECT_EQ(items.at(command), count >= 2) << command << " with " << count;
            EXPECT_EQ(popUp.at(command), count >= 2) << command << " with " << count;
        }
    }
    const std::vector<MenuItem> menu = ProjectMenu(2);
    std::vector<std::string> texts;
    for (const MenuItem &item : menu)
        texts.push_back(item.separator ? "-" : item.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Load project...", "Save project as...", "-",
                                               "Make output file...", "-", "Apply to all spectra",
                                               "-", "About..."}));
    // Position 5 counts the separators, and is "Apply to all spectra" in the list above.
    EXPECT_EQ(menu[5].submenu.back().text, "all properties");
}

// The menu opens 20 to the left of and 5 above the click, and neither coordinate goes below 0:
// 300, 200 gives 280, 195, while 12, 3 would give -8, -2 and becomes 0, 0.
TEST(CommandMenus, TheRightButtonPopUpOpensLeftOfAndAboveTheClickOnTheScreen) {
    EXPECT_EQ(RightButtonMenuPoint(300, 200), (ScreenPoint{280, 195}));
    EXPECT_EQ(RightButtonMenuPoint(12, 3), (ScreenPoint{0, 0}));
    EXPECT_EQ(RightButtonMenuPoint(20, 400), (ScreenPoint{0, 395}));
}

// Spectrum 2 is the source, 1 an ordinary receiver and 3 an average. The copy must reach 1 and
// pass over 3.
TEST_F(ListCommandsTest, ApplyToAllFromTheRightButtonPopUpCopiesToTheOtherSpectra) {
    add({Foil, Oxide});
    files.special = SpecialDefinition{SpecialAverage, false, 0, 0};
    commands.onCommand(id::AddSpecial, 0);
    presenter.selectSpectrum(2);
    app.Spectra.at(1).Params.vis_muDer = true;
    app.Spectra.at(1).Params.SmoothMuDer = 3;
    recalculations.clear();
    view.menuChoice = 1057; // "view properties"
    commands.listCommands()->rightButtonReleased(500, 300);
    // The click at 500, 300 is moved by 20 and 5 as in the rule for the menu's point.
    EXPECT_EQ(view.menuAt, (std::pair<int, int>{480, 295}));
    EXPECT_TRUE(app.Spectra.at(0).Params.vis_muDer);
    EXPECT_EQ(app.Spectra.at(0).Params.SmoothMuDer, 3);
    EXPECT_FALSE(app.Spectra.at(2).Params.vis_muDer) << "special spectra keep their own";
    EXPECT_EQ(recalculations, (std::vector<Recalculation>{{StageFull, RedrawAll}}));
}

// The fake view answers the pop-up with `menuChoice`, and the ProjectMenu command then has to
// carry out that item. So each step sets the choice before it sends the same command.
TEST_F(ListCommandsTest, TheProjectMenuSavesLoadsAndWritesOutputFiles) {
    add({Foil, Oxide});
    view.menuChoice = id::SaveProject;
    files.savePath = scratch.file("work.orp");
    commands.onCommand(id::ProjectMenu, 0);
    EXPECT_EQ(view.menuAnchor, id::ProjectMenu);
    EXPECT_EQ(files.saveKeys, (std::vector<std::string>{"Project"}));
    std::ifstream saved(*files.savePath);
    std::string line;
    ASSERT_TRUE(std::getline(saved, line));
    // std::getline removes only the line feed, so the carriage return left here shows that the
    // lines end in CR LF.
    EXPECT_EQ(line, "[Spectra]\r");

    view.menuChoice = id::LoadProject;
    files.project = *files.savePath;
    commands.onCommand(id::ProjectMenu, 0);
    EXPECT_EQ(files.starts.back(), "*.orp");
    // Loading itself is the host's task. The command only passes the path on, and the fake records
    // it.
    EXPECT_EQ(files.loaded, (std::vector<std::string>{*files.savePath}));

    view.menuChoice = id::MakeOutputFile;
    files.savePath = scratch.file("out.txt");
    commands.onCommand(id::ProjectMenu, 0);
    EXPECT_EQ(files.saveKeys.back(), "Output file");
    std::ifstream output(*files.savePath);
    ASSERT_TRUE(std::getline(output, line));
    EXPECT_EQ(line, "E\tmu\r");

    view.menuChoice = id::About;
    commands.onCommand(id::ProjectMenu, 0);
    ASSERT_FALSE(messages.boxes.empty());
    EXPECT_EQ(messages.boxes.back().caption, "About ORVEN");
}

// Answers are prepared for the removal, so only the empty state can keep the command from asking.
// The recorded values stay at their initial 0 because neither dialog was opened.
TEST_F(ListCommandsTest, OnlyAddAndTheProjectMenuWorkInTheEmptyState) {
    presenter.enterEmptyState();
    view.menuChoice = id::LoadProject;
    files.project = "p.orp";
    commands.onCommand(id::ProjectMenu, 0);
    EXPECT_EQ(files.loaded, (std::vector<std::string>{"p.orp"}));
    files.removal = RemoveChoice{RemoveChoice::All};
    commands.onCommand(id::Remove, 0);
    commands.onCommand(id::AddSpecial, 0);
    EXPECT_EQ(files.removalCount, 0);
    EXPECT_EQ(files.sources.self, 0);
}

// No dialog names a type for dropped files, so each is read as what its contents show: Mixture
// becomes EnergyMuType on its own.
TEST_F(ListCommandsTest, DroppedFilesAreAppendedTheLastOneCurrent) {
    add({Foil});
    commands.listCommands()->dropFiles({Oxide, Mixture});
    ASSERT_EQ(count(), 3);
    EXPECT_EQ(app.Spectra.at(1).FileName, Oxide);
    EXPECT_EQ(app.Spectra.at(2).FileName, Mixture);
    EXPECT_EQ(app.CurrentSpectrum, &app.Spectra.at(2));
    EXPECT_EQ(presenter.currentNumber(), 3);
    EXPECT_EQ(app.Spectra.at(2).FileType, EnergyMuType);
    // The first of the dropped files is stored here, whereas Add stores the path the dialog
    // returned, which was the last in the test of Add.
    EXPECT_EQ(platform::ReadProfileString(app.SettingsPath, "Directories", "Load", ""), Oxide);
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(ListCommandsTest, AnUnknownDroppedFileIsReadByAFormatDefinedForIt) {
    const std::string first = rules_test::WriteUnknownLayout(scratch.path(), "scan_a.dat");
    const std::string second = rules_test::WriteUnknownLayout(scratch.path(), "scan_b.dat", true);
    // An empty path means the data for the layout could not be found, and the test is skipped
    // rather than failed.
    if (first.empty())
        GTEST_SKIP() << "shared data not found: " << ORVEN_SHARED_DATA << "/xas/tipb.305";
    presenter.enterEmptyState();

    // The answer has to be queued beforehand, because the question is put while dropFiles is still
    // running.
    messages.answerNext(Answer::No);
    commands.listCommands()->dropFiles({first});
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text,
              "Unknown data file format\n\nDefine a format for files like this one?");
    EXPECT_EQ(messages.boxes[0].caption, "scan_a.dat");
    EXPECT_EQ(messages.boxes[0].buttons, platform::Buttons::YesNo);
    // After No the format dialog must not be opened at all.
    EXPECT_TRUE(files.asked.empty());
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(presenter.emptyState()) << "nothing was loaded";

    messages.boxes.clear();
    messages.answerNext(Answer::Yes);
    files.defineIt = true;
    commands.listCommands()->dropFiles({first});
    EXPECT_EQ(files.asked, (std::vector<std::string>{first}));
    ASSERT_EQ(count(), 1);
    EXPECT_FALSE(presenter.emptyState());
    EXPECT_EQ(app.Spectra.at(0).FileType, FirstUserFormatType);
    EXPECT_FALSE(app.Spectra.at(0).ReadFailed);
    EXPECT_GT(app.Spectra.at(0).LastIndex, 300);

    messages.boxes.clear();
    commands.listCommands()->dropFiles({second});
    // The second file matches the format stored for the first, so there is neither a question nor
    // another definition, and `asked` keeps its single entry.
    EXPECT_TRUE(messages.boxes.empty()) << "the next file of the layout is recognised";
    EXPECT_EQ(files.asked.size(), 1u);
    ASSERT_EQ(count(), 2);
    EXPECT_EQ(app.Spectra.at(1).FileType, FirstUserFormatType);
    EXPECT_EQ(app.Spectra.at(1).LastIndex, app.Spectra.at(0).LastIndex - 10);
}

// Cancel has two outcomes. With a file already set, the file and the switch stay as they are and
// nothing is recalculated. With none there is nothing to correct by, so the switch goes from 1 to
// -2.
TEST_F(ListCommandsTest, CancellingTheChoiceOfAnotherCorrectionFileKeepsTheOne) {
    add({Foil});
    SpectrumParams &p = app.CurrentSpectrum->Params;
    SetCorrectionFile(p, Mixture);
    p.muCorr = 1;
    recalculations.clear();
    commands.onCommand(id::CorrectionFileChoice, 0);
    ASSERT_NE(CorrectionFile(p), nullptr);
    EXPECT_EQ(*CorrectionFile(p), Mixture);
    EXPECT_EQ(p.muCorr, 1);
    EXPECT_TRUE(recalculations.empty());

    // Without a file, Cancel switches the correction off.
    SetCorrectionFile(p, "");
    commands.onCommand(id::CorrectionFileChoice, 0);
    EXPECT_EQ(p.muCorr, -2);
}

// The first argument is the type recognised in the file, the second the dialog's choice. A clear
// recognition wins, so 107 stays 107 against a choice of 113.
TEST(ListRules, AnAddedFileIsReadAsItsOwnTypeUnlessThatIsUnknownOrTwoColumns) {
    EXPECT_EQ(AddedFileType(107, 113), 107);
    EXPECT_EQ(AddedFileType(113, 107), 113);
    EXPECT_EQ(AddedFileType(102, 101), 101) << "two columns: as the dialog chose";
    EXPECT_EQ(AddedFileType(100, 113), 113) << "unknown: as the dialog chose";
}

// The second argument is the length of the list, so 4 is the last number taken and 5 is refused.
// Spaces around a number are ignored, but a fraction is not rounded.
TEST(ListRules, SpectrumNumbersAreIntegersOfTheList) {
    EXPECT_EQ(SpectrumNumberIn("3", 4), 3);
    EXPECT_EQ(SpectrumNumberIn(" 4 ", 4), 4);
    for (const char *text : {"0", "5", "-1", "2.5", "x", ""})
        EXPECT_EQ(SpectrumNumberIn(text, 4), std::nullopt) << text;
}

} // namespace
