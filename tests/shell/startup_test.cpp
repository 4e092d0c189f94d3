/*
 * Runs the start of the program in a temporary directory: finding the modules, binding their
 * entries, reading the settings, and closing again. Tests link built modules, or ones that lack an
 * entry, next to a program path and pass that path to StartUp, which takes the directory and the
 * settings file name from it. Message boxes are recorded instead of shown, and the settings file
 * is looked at on disk afterwards. A StartUp that succeeds is followed by ShutDown, which unbinds
 * the libraries behind Lib().
 */
#include "shell/startup.h"
#include "spectra/formula.h"
#include "testdir.h"

#include "platform/messages.h"

#include <vector>

namespace fs = std::filesystem;
using namespace orven;

namespace {

// The responder holds a pointer to this object, so the object must stay where it is while
// installed. It answers Ok at once, and the destructor puts the previous responder back, which
// lets such objects follow one another.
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
    // With no extension .ini is added; an extension, as in .bin below, is replaced. formats.ini
    // keeps its name whatever the program is called.
    SetPaths(app, "/opt/x/orven");
    EXPECT_EQ(app.SettingsPath, "/opt/x/orven.ini");
    EXPECT_EQ(app.FormatsPath, "/opt/x/formats.ini");
    SetPaths(app, "/opt/x/xanes-tool.bin");
    EXPECT_EQ(app.SettingsPath, "/opt/x/xanes-tool.ini");
    EXPECT_EQ(app.FormatsPath, "/opt/x/formats.ini");
}

TEST_F(StartUpTest, EachMissingModuleStopsStartUpWithItsMessage) {
    for (const std::string &missing : builtModules()) {
        // create_symlink fails on a name that exists, so the links of the previous round have to
        // go first.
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
    // Leaving linalg out frees its name for the link to the module that lacks an entry.
    installModules("linalg");
    fs::create_symlink(fs::path(BROKEN_MODULE_DIR) / "linalg.so", dir / "linalg.so");
    RecordedBoxes rec;
    AppState app;
    EXPECT_FALSE(StartUp(app, path("orven"), builtModules()));
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "Something wrong with linalg.so. Reinstall the program");
    EXPECT_EQ(rec.boxes[0].caption, "Fatal error");
}

TEST_F(StartUpTest, AFormulaModuleWithoutThePointsEntryIsEvaluatedPointByPoint) {
    // A module with exactly the entries the system binds: the program starts, and the formula
    // at many points gives what _ALGFUNC gives at each, up to the first point it fails at.
    installModules("exprcalc");
    fs::create_symlink(fs::path(PART_EXPORTS_DIR) / "exprcalc.so", dir / "exprcalc.so");
    RecordedBoxes rec;
    AppState app;
    ASSERT_TRUE(StartUp(app, path("orven"), builtModules()));
    EXPECT_TRUE(rec.boxes.empty());
    ASSERT_NE(Lib()._ALGFUNC_POINTS, nullptr);
    Formula f;
    ASSERT_TRUE(SetFormula(f, "1/(z-c)+a"));
    double lower[26] = {};
    // Variables are found by letter, a at 0 and z at 25. Here a and c have one value for all
    // points, while z has a column with one value per point; a null column means the single value
    // is used.
    lower['a' - 'a'] = 0.5;
    lower['c' - 'a'] = 3;
    const double z[] = {0, 1, 2, 3, 4};
    const double *columns[26] = {};
    columns['z' - 'a'] = z;
    // -7 marks entries the call has not written, and the 99 below shows that the code is set even
    // on success.
    double results[5] = {-7, -7, -7, -7, -7};
    uint8_t code = 99;
    // The return value is the number of points done before a failure. At z = 3 the divisor 3 - 3
    // is 0, so points 0 to 2 are written, the call returns 3 and the code is 4.
    EXPECT_EQ(Lib()._ALGFUNC_POINTS(f.compiled.data(), lower, 26, columns, 5, results, &code), 3);
    EXPECT_EQ(code, 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(results[i], 1 / (z[i] - 3) + 0.5) << i;
    EXPECT_EQ(results[3], -7) << "the failing point is not written";
    // With three points nothing fails and the result is again 3, so the code, here 0, is what
    // tells success from failure.
    EXPECT_EQ(Lib()._ALGFUNC_POINTS(f.compiled.data(), lower, 26, columns, 3, results, &code), 3);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Lib()._ALGFUNC_POINTS(f.compiled.data(), lower, 26, columns, 0, results, &code), 0);
    ShutDown(app, ClosingState{});
}

TEST_F(StartUpTest, StartsOnDefaultsWithoutSettingsAndWritesTheFrameColours) {
    installModules();
    RecordedBoxes rec;
    AppState app;
    ASSERT_TRUE(StartUp(app, path("orven"), builtModules()));
    EXPECT_TRUE(rec.boxes.empty());
    ASSERT_TRUE(app.DefaultSpectrum);
    // While the list is empty, the current spectrum is the default one, which app owns.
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

// Numbers beyond their key's range take the key's default instead of wrapping, and one message
// names the settings file and the values.
TEST_F(StartUpTest, SettingsOutOfRangeTakeTheirDefaultsWithOneMessage) {
    installModules();
    // The integers would look plausible if cut to their low 16 or 32 bits: 98303 leaves 32767,
    // 65539 leaves 3 and 4294967297 leaves 1. The message below does not follow the order of the
    // file, and vis_mu is not in it, because a flag other than 1 is simply false.
    writeFile(path("orven.ini"), "[Spectrum]\r\nSmoothMuDer=98303\r\nBaseLineNKnots=65539\r\n"
                                 "ModeTF=4294967297\r\nvis_mu=4294967297\r\ndENew=-0.5\r\n");
    RecordedBoxes rec;
    AppState app;
    ASSERT_TRUE(StartUp(app, path("orven"), builtModules()));
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text,
              path("orven.ini") +
                  ": values out of range were replaced by their defaults: [Spectrum] "
                  "SmoothMuDer=98303, [Spectrum] dENew=-0.5, [Spectrum] BaseLineNKnots=65539, "
                  "[Spectrum] ModeTF=4294967297");
    const SpectrumParams &p = app.DefaultSpectrum->Params;
    EXPECT_EQ(p.SmoothMuDer, 0);
    EXPECT_EQ(p.BaseLineNKnots, 10);
    EXPECT_EQ(p.ModeTF, 1);
    EXPECT_EQ(p.dENew, 0.2);
    EXPECT_FALSE(p.vis_mu) << "4294967297 is not 1, whatever its low 32 bits";
    ShutDown(app, ClosingState{});
}

TEST_F(StartUpTest, ClosingWithSpectraStoresTheCurrentSpectrumsParameters) {
    installModules();
    AppState app;
    ASSERT_TRUE(StartUp(app, path("renamed"), builtModules()));
    auto s = CreateSpectrum("a.dat", SpectrumKind::Full, app.DefaultSpectrum.get(), "/a.dat");
    s->Params.ReperEnergy = 7112;
    s->Params.ModeTF = 2;
    // The pointer is taken before the move, since s no longer owns the spectrum afterwards.
    // Closing stores the parameters of this current spectrum, not those of DefaultSpectrum.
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
