/*
 * Runs the whole program inside the test process through RunProgram and looks at what it leaves
 * behind: the exit code, recorded message boxes, window contents and the settings file. The
 * fixture gives each test an empty directory that stands in for the program's own, so a test first
 * fills it with modules and examples and then calls run. Once the window is up, run lets queued
 * requests proceed, takes what the test asked for and closes the window, which ends the program.
 * Settings are read back after that, from the file on disk.
 */
#include "program.h"

#include "platform/messages.h"
#include "platform/modules.h"
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include <cstdlib>

#include <filesystem>
#include <functional>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Base names of the modules; install adds ".so" to each when it makes the links.
const char *const Modules[] = {"ctrlpack", "axisdraw", "splines", "linalg", "exprcalc", "dataread"};

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              (std::string("orven-app-") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An interrupted earlier run may have left its directory behind, and create_symlink and
        // copy_file fail on names that already exist.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Answering at once keeps a message box from blocking the run, and the recorded requests
        // let a test check the wording. The lambda holds this, so TearDown has to reinstall the
        // previous responder before the fixture goes away.
        previous = platform::SetMessageResponder([this](const platform::MessageRequest &r) {
            boxes.push_back(r);
            return platform::Answer::Ok;
        });
    }
    void TearDown() override {
        platform::SetMessageResponder(previous);
        fs::remove_all(dir);
    }
    void copyExamples() {
        for (const auto &e : fs::directory_iterator(fs::path(ORVEN_SOURCE_DIR) / "examples"))
            fs::copy_file(e.path(), dir / e.path().filename());
        fs::copy_file(fs::path(ORVEN_SOURCE_DIR) / "defaults/formats.ini", dir / "formats.ini");
    }
    // Links the modules of the build into the test directory, except the one named by missing; the
    // empty default leaves none out.
    void install(const std::string &missing = {}) {
        for (const char *m : Modules)
            if (m != missing)
                fs::create_symlink(fs::path(ORVEN_BIN_DIR) / (std::string(m) + ".so"),
                                   dir / (std::string(m) + ".so"));
    }
    // Starts the program under the given name in the test directory and returns its exit code. The
    // output pointers may be null, and beforeClosing may be empty; it runs last, while the window
    // still exists.
    int run(const std::string &programName, QString *title = nullptr, bool *formLoaded = nullptr,
            std::vector<std::string> arguments = {}, QImage *picture = nullptr,
            std::function<void(QWidget &)> beforeClosing = {}) {
        // argv holds pointers into argv0 and arguments, so these strings must stay alive and
        // unresized until RunProgram returns.
        std::string argv0 = (dir / programName).string();
        std::vector<char *> argv = {argv0.data()};
        for (std::string &argument : arguments)
            argv.push_back(argument.data());
        // By C convention argv ends in a null pointer that argc does not count, hence the size
        // less one below.
        argv.push_back(nullptr);
        return RunProgram(
            static_cast<int>(argv.size()) - 1, argv.data(),
            [&](QWidget &window) {
                started = true;
                if (title)
                    *title = window.windowTitle();
                if (formLoaded)
                    *formLoaded =
                        window.findChild<QWidget *>(QStringLiteral("dialog200")) != nullptr;
                // The project on the command line is loaded by a posted request; the picture of the
                // graph window is taken after it.
                QTimer::singleShot(0, &window, [&window, picture, beforeClosing] {
                    // The captures are copies because the callback that set the first timer has
                    // returned by the time this runs. With the window as context object, Qt drops
                    // the call if the window is destroyed first.
                    QTimer::singleShot(0, &window, [&window, picture, beforeClosing] {
                        QWidget *graph = window.findChild<QWidget *>(QStringLiteral("graph"));
                        // Without a graph window the picture stays null, which a test can tell by
                        // isNull.
                        if (picture && graph)
                            *picture = graph->grab().toImage();
                        if (beforeClosing)
                            beforeClosing(window);
                        window.close();
                    });
                });
            },
            argv0);
    }

    fs::path dir;
    std::vector<platform::MessageRequest> boxes;
    platform::MessageResponder previous;
    bool started = false;
};

} // namespace

TEST_F(ProgramTest, StartsOnDefaultsAndLeavesTheFrameColoursInItsSettings) {
    install();
    QString title;
    bool formLoaded = false;
    EXPECT_EQ(run("orven", &title, &formLoaded), 0);
    EXPECT_TRUE(started);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(title, QStringLiteral("ORVEN"));
    EXPECT_TRUE(formLoaded) << "the main window is built from its form";
    // No settings file was put in the directory, so the colours read here can only have come from
    // the program's defaults.
    platform::Profile settings = platform::Profile::load((dir / "orven.ini").string());
    EXPECT_EQ(settings.value("WindowColor", "InFrame"), "192,192,192;0;1");
    EXPECT_EQ(settings.value("WindowColor", "OutFrame"), "192,192,192;0;1");
}

TEST_F(ProgramTest, StartsThroughASymbolicLink) {
    // The modules and the settings lie beside the program's own file, not beside a link to it:
    // here the file is this test program, beside the modules of the build.
    const fs::path program = platform::ProgramPath();
    const fs::path settings = program.parent_path() / (program.stem().string() + ".ini");
    // The settings file of this test lands in the build directory, outside the fixture's clean-up.
    // It is removed at the end unless it was there before.
    const bool settingsWereThere = fs::exists(settings);
    fs::create_symlink(program, dir / "orven");
    std::string argv0 = (dir / "orven").string();
    char *argv[] = {argv0.data(), nullptr};
    bool shown = false;
    // Unlike run, this call passes no program path after the callback, so RunProgram has to work
    // out the location itself instead of taking it from the test.
    EXPECT_EQ(RunProgram(1, argv,
                         [&](QWidget &window) {
                             shown = true;
                             QTimer::singleShot(0, &window, [&window] { window.close(); });
                         }),
              0);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text);
    EXPECT_FALSE(fs::exists(dir / "orven.ini")) << "the settings lie beside the program's file";
    if (!settingsWereThere)
        fs::remove(settings);
}

// The settings file takes its name from the program's: started as "xanes", it writes xanes.ini and
// leaves orven.ini alone.
TEST_F(ProgramTest, RenamedProgramUsesItsOwnSettingsFile) {
    install();
    EXPECT_EQ(run("xanes"), 0);
    EXPECT_TRUE(fs::exists(dir / "xanes.ini"));
    EXPECT_FALSE(fs::exists(dir / "orven.ini"));
}

TEST_F(ProgramTest, MissingModuleEndsTheProgramBeforeAnyWindow) {
    install("linalg");
    EXPECT_NE(run("orven"), 0);
    EXPECT_FALSE(started);
    // A fatal assertion, because the lines below index boxes[0].
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Cannot find linalg.so");
    EXPECT_EQ(boxes[0].caption, "Fatal error");
    // The program stopped before it wrote any settings.
    EXPECT_FALSE(fs::exists(dir / "orven.ini"));
}

// A control of the control module lives in the module's code: the window that holds it must be
// gone before the program releases the module.
TEST_F(ProgramTest, WindowsAndTheirControlsGoBeforeTheModules) {
    install();
    std::string argv0 = (dir / "orven").string();
    char *argv[] = {argv0.data(), nullptr};
    bool created = false;
    EXPECT_EQ(RunProgram(
                  1, argv,
                  [&](QWidget &window) {
                      // A second opening of the module only counts up; closing it leaves
                      // the program's own opening the one that unloads it.
                      auto module = platform::Module::open("ctrlpack.so", dir.string());
                      ASSERT_TRUE(module);
                      // entry returns an untyped address, so the signature written here must agree
                      // with the module's exported function; the compiler cannot check it.
                      auto create = reinterpret_cast<QWidget *(*)(const char *, QWidget *)>(
                          module->entry("CreateControl"));
                      ASSERT_TRUE(create);
                      created = create("FlatButton", &window) != nullptr;
                      // A window of its own, not under the main window.
                      EXPECT_TRUE(create("FlatButton", nullptr));
                      QTimer::singleShot(0, &window, [&window] { window.close(); });
                  },
                  argv0),
              0);
    EXPECT_TRUE(created);
}

TEST_F(ProgramTest, ProjectOnTheCommandLineIsLoadedAndDrawn) {
    install();
    copyExamples();
    QImage picture;
    EXPECT_EQ(run("orven", nullptr, nullptr, {(dir / "example.orp").string()}, &picture), 0);
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text);
    ASSERT_FALSE(picture.isNull());
    // Setting this variable to a file name keeps the picture for viewing; the test result does not
    // depend on it.
    if (const char *path = std::getenv("ORVEN_SCREENSHOT"))
        picture.save(QString::fromLocal8Bit(path));
    // The current spectrum's mu is drawn in its style's colour (255,0,0).
    int red = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelColor(x, y) == QColor(255, 0, 0))
                ++red;
    EXPECT_GT(red, 100) << "the curve of the current spectrum is drawn";
}

namespace {

// The enabled controls of the main window among the identifiers 1 … 1010.
std::vector<int> usableControls(QWidget &window) {
    std::vector<int> ids;
    for (QWidget *w : window.findChildren<QWidget *>()) {
        if (w->window() != &window)
            continue; // a dialog open over the window has controls of its own
        const QString name = w->objectName();
        const int id = name.startsWith(QLatin1String("id")) ? name.mid(2).toInt() : 0;
        if (id >= 1 && id <= 1010 && w->isEnabled())
            ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

TEST_F(ProgramTest, SeveralDataFilesAreShownAndTheirParametersBecomeTheDefaults) {
    install();
    copyExamples();
    QString number, count;
    std::vector<int> usable;
    EXPECT_EQ(run("orven", nullptr, nullptr,
                  {(dir / "cu_foil_synthetic_transmission.dat").string(),
                   (dir / "cu_mixture_synthetic_mu.dat").string()},
                  nullptr,
                  [&](QWidget &window) {
                      number = window.findChild<QLineEdit *>(QStringLiteral("id201"))->text();
                      count = window.findChild<QLabel *>(QStringLiteral("id203"))->text();
                      usable = usableControls(window);
                  }),
              0);
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text);
    // Of the two files given, the second is the current one after loading.
    EXPECT_EQ(number, QStringLiteral("2"));
    EXPECT_EQ(count, QStringLiteral(" of 2"));
    EXPECT_NE(std::find(usable.begin(), usable.end(), 478), usable.end())
        << "Apply is usable: the window is not in its empty state";
    platform::Profile settings = platform::Profile::load((dir / "orven.ini").string());
    // Loading spectra is what brings this section into the settings; the test without arguments
    // below expects it to be absent.
    EXPECT_TRUE(settings.hasSection("Spectrum"));
    EXPECT_EQ(settings.value("Spectrum", "line_mu"), "255,0,0;0;1");
}

TEST_F(ProgramTest, WithoutArgumentsTheWindowWaitsForSpectraWithAddAndProjectOnly) {
    install();
    std::vector<int> usable;
    bool addDialogShown = false;
    EXPECT_EQ(run("orven", nullptr, nullptr, {}, nullptr,
                  [&](QWidget &window) {
                      usable = usableControls(window);
                      auto *add = window.findChild<QWidget *>(QStringLiteral("dialog100"));
                      // The dialog may be missing altogether, so the pointer is tested before its
                      // visibility.
                      addDialogShown = add && add->isVisible();
                  }),
              0);
    // Compares the complete list, so one more enabled control in the range fails the test just as
    // a missing one does.
    EXPECT_EQ(usable, (std::vector<int>{211, 1001}));
    EXPECT_TRUE(addDialogShown) << "a start without files opens \"Add spectra\"";
    platform::Profile settings = platform::Profile::load((dir / "orven.ini").string());
    EXPECT_FALSE(settings.hasSection("Spectrum"));
}
