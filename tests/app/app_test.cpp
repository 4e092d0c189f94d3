#include "program.h"

#include "platform/messages.h"
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char *const Modules[] = {"ctrlpack", "axisdraw", "splines", "linalg", "exprcalc", "dataread"};

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              (std::string("orven-app-") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        previous = platform::SetMessageResponder([this](const platform::MessageRequest &r) {
            boxes.push_back(r);
            return platform::Answer::Ok;
        });
    }
    void TearDown() override {
        platform::SetMessageResponder(previous);
        fs::remove_all(dir);
    }
    void install(const std::string &missing = {}) {
        for (const char *m : Modules)
            if (m != missing)
                fs::create_symlink(fs::path(ORVEN_BIN_DIR) / (std::string(m) + ".so"),
                                   dir / (std::string(m) + ".so"));
    }
    int run(const std::string &programName, QString *title = nullptr, bool *formLoaded = nullptr) {
        std::string argv0 = (dir / programName).string();
        std::vector<char *> argv = {argv0.data(), nullptr};
        return RunProgram(1, argv.data(), [&](QWidget &window) {
            started = true;
            if (title)
                *title = window.windowTitle();
            if (formLoaded)
                *formLoaded = window.findChild<QWidget *>(QStringLiteral("id200")) != nullptr;
            QTimer::singleShot(0, &window, &QWidget::close);
        });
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
    platform::Profile settings = platform::Profile::load((dir / "orven.ini").string());
    EXPECT_EQ(settings.value("WindowColor", "InFrame"), "192,192,192;0;1");
    EXPECT_EQ(settings.value("WindowColor", "OutFrame"), "192,192,192;0;1");
}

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
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Cannot find linalg.so");
    EXPECT_EQ(boxes[0].caption, "Fatal error");
    EXPECT_FALSE(fs::exists(dir / "orven.ini"));
}
