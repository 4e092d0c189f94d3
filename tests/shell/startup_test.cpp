#include "shell/startup.h"
#include "testdir.h"

#include "platform/messages.h"

#include <vector>

namespace fs = std::filesystem;
using namespace orven;

namespace {

struct RecordedBoxes {
    RecordedBoxes() {
        previous = platform::SetMessageResponder([this](const platform::MessageRequest &r) {
            boxes.push_back(r);
            return platform::Answer::Ok;
        });
    }
    ~RecordedBoxes() { platform::SetMessageResponder(previous); }
    std::vector<platform::MessageRequest> boxes;
    platform::MessageResponder previous;
};

// The modules this build made (the widget module exists only in builds with the GUI).
std::vector<std::string> builtModules() {
    std::vector<std::string> names;
    for (const char *m : ModuleNames)
        if (fs::exists(fs::path(ORVEN_BIN_DIR) / (std::string(m) + ".so")))
            names.push_back(m);
    return names;
}

class StartUpTest : public TempDirTest {
protected:
    // Links every built module except `missing` into the test directory.
    void installModules(const std::string &missing = {}) {
        for (const std::string &m : builtModules())
            if (m != missing)
                fs::create_symlink(fs::path(ORVEN_BIN_DIR) / (m + ".so"), dir / (m + ".so"));
    }
};

} // namespace

TEST(Paths, SettingsFileIsNamedAfterTheProgram) {
    AppState app;
    SetPaths(app, "/opt/x/orven");
    EXPECT_EQ(app.SettingsPath, "/opt/x/orven.ini");
    EXPECT_EQ(app.FormatsPath, "/opt/x/formats.ini");
    SetPaths(app, "/opt/x/xanes-tool.bin");
    EXPECT_EQ(app.SettingsPath, "/opt/x/xanes-tool.ini");
    EXPECT_EQ(app.FormatsPath, "/opt/x/formats.ini");
}

TEST_F(StartUpTest, EachMissingModuleStopsStartUpWithItsMessage) {
    for (const std::string &missing : builtModules()) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        installModules(missing);
        RecordedBoxes rec;
        AppState app;
        EXPECT_FALSE(StartUp(app, path("orven"), builtModules())) << missing;
        ASSERT_EQ(rec.boxes.size(), 1u) << missing;
        EXPECT_EQ(rec.boxes[0].text, "Cannot find " + missing + ".so");
        EXPECT_EQ(rec.boxes[0].caption, "Fatal error");
        EXPECT_EQ(rec.boxes[0].icon, platform::Icon::Exclamation);
        EXPECT_FALSE(app.libraries.bound());
        EXPECT_EQ(Lib()._ALGFUNC, nullptr);
        EXPECT_FALSE(app.DefaultSpectrum);
        EXPECT_FALSE(fs::exists(path("orven.ini"))) << "nothing is written to the settings";
    }
}

TEST_F(StartUpTest, ModuleLackingAnEntryIsSomethingWrong) {
    installModules("linalg");
    fs::create_symlink(fs::path(BROKEN_MODULE_DIR) / "linalg.so", dir / "linalg.so");
    RecordedBoxes rec;
    AppState app;
    EXPECT_FALSE(StartUp(app, path("orven"), builtModules()));
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "Something wrong with linalg.so. Reinstall the program");
    EXPECT_EQ(rec.boxes[0].caption, "Fatal error");
}

TEST_F(StartUpTest, StartsOnDefaultsWithoutSettingsAndWritesTheFrameColours) {
    installModules();
    RecordedBoxes rec;
    AppState app;
    ASSERT_TRUE(StartUp(app, path("orven"), builtModules()));
    EXPECT_TRUE(rec.boxes.empty());
    ASSERT_TRUE(app.DefaultSpectrum);
    EXPECT_EQ(app.CurrentSpectrum, app.DefaultSpectrum.get());
    EXPECT_EQ(app.Spectra.count(), 0);
    EXPECT_EQ(app.DefaultSpectrum->FileName, "none");
    EXPECT_EQ(app.DefaultSpectrum->Params.ReperEnergy, 8979);
    EXPECT_NE(Lib()._ALGFUNC, nullptr);
    EXPECT_NE(Lib()._ALGFUNC_POINTS, nullptr);

    SetUpFrameColours(app);
    EXPECT_EQ(app.InFrame, ParseLineSpec("192,192,192;0;1"));
    platform::Profile settings = platform::Profile::load(path("orven.ini"));
    EXPECT_EQ(settings.value("WindowColor", "InFrame"), "192,192,192;0;1");
    EXPECT_EQ(settings.value("WindowColor", "OutFrame"), "192,192,192;0;1");

    ShutDown(app, ClosingState{});
    EXPECT_FALSE(app.libraries.bound());
    EXPECT_EQ(Lib()._ALGFUNC, nullptr);
    EXPECT_FALSE(platform::Profile::load(path("orven.ini")).hasSection("Spectrum"))
        << "closing with no spectrum writes nothing to [Spectrum]";
}

TEST_F(StartUpTest, ClosingWithSpectraStoresTheCurrentSpectrumsParameters) {
    installModules();
    AppState app;
    ASSERT_TRUE(StartUp(app, path("renamed"), builtModules()));
    auto s = CreateSpectrum("a.dat", SpectrumKind::Full, app.DefaultSpectrum.get(), "/a.dat");
    s->Params.ReperEnergy = 7112;
    s->Params.ModeTF = 2;
    app.CurrentSpectrum = s.get();
    app.Spectra.append(std::move(s));
    ShutDown(app, ClosingState{false, 25});
    platform::Profile settings = platform::Profile::load(path("renamed.ini"));
    EXPECT_EQ(settings.value("Spectrum", "ReperEnergy"), "7112.0000");
    EXPECT_EQ(settings.value("Spectrum", "fit_repaint"), "25");
    EXPECT_FALSE(settings.value("Spectrum", "ModeTF").has_value())
        << "ModeTF is written only when the user changes it";
    EXPECT_FALSE(fs::exists(path("orven.ini")));
}
