// A project whose spectrum was fitted with the refinement keeps the refined parameters to the
// last bit: saved and loaded again, it evaluates the same fitted curve.
#include "fitting/refinement.h"
#include "shell/startup.h"
#include "spectra/project.h"

#include "fitting_fixture.h"

#include <filesystem>
#include <fstream>

using namespace orven;
using namespace orven::testing;

namespace fs = std::filesystem;

namespace {

// Gives each test an empty directory holding the peaks fixture under the name the project uses, so
// the project, its data and the settings paths all lie together.
class RefinedProject : public FittingTest {
protected:
    void SetUp() override {
        FittingTest::SetUp();
        dir = fs::temp_directory_path() / "orven-refined-project";
        // Removes what an interrupted run may have left, since copy_file fails when its target
        // exists.
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(ORVEN_SOURCE_DIR "/tests/fitting/fixtures/overlapping_peaks.dat",
                      dir / "peaks.dat");
    }
    void TearDown() override { fs::remove_all(dir); }

    /// An application without windows whose settings and formats would lie in the directory.
    std::unique_ptr<AppState> application() const {
        auto app = std::make_unique<AppState>();
        SetPaths(*app, (dir / "orven").string());
        app->SettingsReadOnly = true;
        app->DefaultSpectrum =
            CreateSpectrum("none", SpectrumKind::ParametersOnly, nullptr, "none");
        // A plain pointer to what DefaultSpectrum owns, so it is valid only as long as that
        // spectrum is kept.
        app->CurrentSpectrum = app->DefaultSpectrum.get();
        return app;
    }
    bool load(AppState &app, const std::string &path) {
        ProjectState state;
        UnattendedProjectHost host(app.Spectra);
        // The count is checked as well, because the test goes on to use spectrum 0.
        return LoadProject(app, path, state, host) && app.Spectra.count() == 1;
    }

    fs::path dir;
};

} // namespace

TEST_F(RefinedProject, SavedAndLoadedReproducesTheFittedCurve) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is loaded. Binary mode keeps the \r\n endings as written. The parameters are those
    // the OverlappingPeaks fixture starts from, with absolute steps of 0.5 for the centres m and
    // n.
    std::ofstream((dir / "start.orp").string(), std::ios::binary)
        << "[Spectra]\r\nCount=1\r\n[Spectrum1]\r\nfile=peaks.dat\r\nFormat=Edge\r\n"
           "Normalize=-1\r\nBackground=00000000000\r\nFitting=1\r\nFitNormalize=0\r\n"
           "fitting_formula=gau(E,m,p)*c+gau(E,n,s)*d\r\nParamsCount=6\r\n"
           "FitParameter1=c,1.6,1,0,0,0,0,0\r\nFitParameter2=d,1.8,1,0,0,0,0,0\r\n"
           "FitParameter3=m,8976.2,0.5,1,0,0,0,0\r\nFitParameter4=n,8983.9,0.5,1,0,0,0,0\r\n"
           "FitParameter5=p,3.5,1,0,0,0,0,0\r\nFitParameter6=s,3.4,1,0,0,0,0,0\r\n";
    MessageRecorder messages;
    const std::unique_ptr<AppState> first = application();
    ASSERT_TRUE(load(*first, (dir / "start.orp").string()));
    Spectrum &fitted = first->Spectra.at(0);
    FittingHost host;
    FitWorkspace workspace;
    ConstraintSet constraints;
    RefinementOutcome refinement;
    EXPECT_EQ(
        RunMinimiser({fitted, first->Spectra, host, workspace, constraints, 0, true, &refinement}),
        FitOutcome::Converged);
    // Without this the parameters would be the simplex's, and the test would say nothing about
    // refined ones.
    ASSERT_TRUE(refinement.kept);
    ASSERT_TRUE(fitted.FitCurve);
    // A copy made before saving, so the comparison is with the curve as the fit left it.
    const Curve curve = *fitted.FitCurve;
    const std::string saved = (dir / "fitted.orp").string();
    ASSERT_TRUE(SaveProject(saved, first->Spectra, ProjectState{}, nullptr));

    // A second application shares no state with the first, so whatever agrees below has come
    // through the saved file.
    const std::unique_ptr<AppState> second = application();
    ASSERT_TRUE(load(*second, saved));
    const Spectrum &loaded = second->Spectra.at(0);
    ASSERT_TRUE(loaded.FitCurve) << "the loaded fit is evaluated";
    // The loop below reads both curves over the first one's range, which makes sense only if the
    // ranges are equal.
    ASSERT_EQ(loaded.Params.WorkFirst, fitted.Params.WorkFirst);
    ASSERT_EQ(loaded.Params.WorkLast, fitted.Params.WorkLast);
    // Compared exactly, without a tolerance: a value written with too few digits to restore the
    // same double fails here.
    for (size_t k = 0; k < fitted.Params.FitParameters->size(); ++k)
        EXPECT_EQ((*loaded.Params.FitParameters)[k].value, (*fitted.Params.FitParameters)[k].value)
            << k;
    // Differing points are counted, so a mismatch gives one failure with its extent rather than
    // one for each point.
    int differing = 0;
    for (int i = fitted.Params.WorkFirst; i <= fitted.Params.WorkLast; ++i)
        differing += (*loaded.FitCurve)[i] != curve[i] ? 1 : 0;
    EXPECT_EQ(differing, 0) << "points of the fitted curve that differ";
    // The text after << is evaluated only when the expectation fails, and then there is a first
    // message to show.
    EXPECT_TRUE(messages.requests.empty()) << messages.texts().front();
}
