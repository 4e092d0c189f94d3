// The χ² map file and the correlation-matrix file against hand-checked fixtures, byte for byte,
// and how they are written.
#include "fitting_fixture.h"

#include "fitting/corrfile.h"
#include "fitting/mapfile.h"

#include <ctime>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace orven::testing {
namespace {

// Binary mode keeps the \r\n line ends, which the byte comparison needs. A fixture that cannot be
// opened gives an empty string, so a comparison with real output fails.
std::string fixture(const std::string &name) {
    std::ifstream in(ORVEN_SOURCE_DIR "/tests/fitting/fixtures/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string fileText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A file name in a fresh temporary directory, removed with it.
class TempDirectory {
public:
    TempDirectory() {
        // mkdtemp overwrites the X's in place, so the template has to be a writable array and not
        // a pointer to a literal.
        char name[] = "/tmp/orven_maps_XXXXXX";
        if (mkdtemp(name))
            path = name;
    }
    // The files go first because rmdir removes only an empty directory. A name that was registered
    // but never written just makes remove fail without effect.
    ~TempDirectory() {
        for (const std::string &f : files)
            std::remove(f.c_str());
        rmdir(path.c_str());
    }
    // A copy would delete the same files and directory a second time, possibly while the other
    // object still uses them.
    TempDirectory(const TempDirectory &) = delete;
    TempDirectory &operator=(const TempDirectory &) = delete;
    // Only registers the name for removal; creating the file is left to the code under test.
    std::string file(const std::string &name) {
        files.push_back(path + "/" + name);
        return files.back();
    }
    std::string path;
    std::vector<std::string> files;
};

// A 4 × 3 map whose relative densities show every form of the file's numbers: the maximum, one
// that rounds to it, small ones on both sides of 1e-9, an exact zero and a cell not computed.
Chi2Map handMap() {
    Chi2Map map;
    map.allocate(4, 3);
    map.ranges = {-1.5, 2.25, 1e-3, 0.0125, 0};
    const double rows[3][4] = {
        {0.5, 1, 0.25, 0.123456}, {0.99999, 1e-10, 0, 5e-9}, {1e-9, -1, 0.0625, 0.000123456}};
    MapLayer &l = map.layer(MapMode::Exact);
    // Map cells count from 1 and the table from 0, with j choosing the row: cell (4, 3) takes
    // rows[2][3] = 0.000123456.
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 4; ++i)
            l.density[static_cast<size_t>(map.cellIndex(i, j))] = rows[j - 1][i - 1];
    return map;
}

TEST(MapFile, MatchesTheHandCheckedGrid) {
    const Chi2Map map = handMap();
    EXPECT_EQ(MapFileText(map, MapMode::Exact), fixture("map.grd"));
}

TEST(MapFile, WritesTheModeAskedFor) {
    Chi2Map map = handMap();
    // The twelve zeros fill all 4 · 3 cells of the second layer. The exact layer holds other
    // numbers, so a row of zeros in the text shows which layer was written.
    map.layer(MapMode::Decomposed).density.assign(12, 0.0);
    const std::string text = MapFileText(map, MapMode::Decomposed);
    EXPECT_NE(text.find("0 1\r\n0.00 0.00 0.00 0.00\r\n"), std::string::npos) << text;
}

TEST(MapFile, IsWrittenWholeAndStampedWithSecondsTen) {
    TempDirectory dir;
    const std::string path = dir.file("map.grd");
    const SavedFile saved = WriteMapFile(path, handMap(), MapMode::Exact);
    ASSERT_TRUE(saved.ok);
    EXPECT_EQ(fileText(path), fixture("map.grd"));
    // The stamp is read from the modification time. A file left with its natural time would show
    // second 10 only by chance, one time in sixty.
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    std::tm local{};
    localtime_r(&st.st_mtime, &local);
    EXPECT_EQ(local.tm_sec, 10);
}

TEST(MapFile, AFileThatCannotBeWrittenIsReported) {
    // The missing directory makes opening fail for every user, and the message must carry both the
    // path and the system's reason.
    const SavedFile saved = WriteMapFile("/nonexistent/dir/map.grd", handMap(), MapMode::Exact);
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.message,
              "Cannot write the file /nonexistent/dir/map.grd: No such file or directory");
}

// Three parameters: a and b with their errors and correlation, c without a curvature.
CurvatureTable handTable(SpectrumList &spectra, FitWorkspace &workspace) {
    spectra.append(FitSpectrum(
        {1, 2, 3}, [](double e) { return e; }, "a+b*E+c"));
    Spectrum &s = spectra.at(0);
    AddParameter(s, 'a', 2.5);
    AddParameter(s, 'b', -3.25e-4);
    AddParameter(s, 'c', 0);
    // The rebuild comes after the parameters are added, so that the table made from the workspace
    // has entries for them: 1 is a, 2 is b, and 3 is c, which is left untouched.
    workspace.rebuild(s, spectra, nullptr);
    CurvatureTable t(workspace, ConstraintSet{});
    StatisticsEntry &a = t.entry(1);
    a.deltaIndependent = 0.0123456;
    a.deltaIntegrated = 0.02;
    StatisticsEntry &b = t.entry(2);
    b.deltaIndependent = 1e-5;
    b.deltaSupreme = 0;
    b.deltaIntegrated = 2.5e-5;
    for (int i = 1; i <= 2; ++i)
        t.cell(i, i) = {1, 0, 1, true};
    // Both halves of the symmetric table are filled, with −0.5 as the correlation of a and b; the
    // diagonal above holds 1.
    t.cell(1, 2) = t.cell(2, 1) = {0.3, 0, -0.5, true};
    return t;
}

TEST(CorrelationFile, MatchesTheHandCheckedTable) {
    SpectrumList spectra;
    FitWorkspace workspace;
    EXPECT_EQ(CorrelationFileText(handTable(spectra, workspace)), fixture("correlation.txt"));
}

TEST(CorrelationFile, NamesTheMethodOfTheCurvaturesInItsCorner) {
    SpectrumList spectra;
    FitWorkspace workspace;
    CurvatureTable table = handTable(spectra, workspace);
    table.setMethod(ErrorMethod::Jacobian);
    std::string expected = fixture("correlation.txt");
    // The corner is the text before the first tab. Replacing just that in the fixture also proves
    // that the method changes no other byte.
    expected.replace(0, expected.find('\t'), "\\jacobian");
    EXPECT_EQ(CorrelationFileText(table), expected);
}

TEST(CorrelationFile, IsWrittenWholeAndStampedWithSecondsTen) {
    SpectrumList spectra;
    FitWorkspace workspace;
    const CurvatureTable table = handTable(spectra, workspace);
    TempDirectory dir;
    const std::string path = dir.file("corr.dat");
    ASSERT_TRUE(WriteCorrelationFile(path, table).ok);
    EXPECT_EQ(fileText(path), fixture("correlation.txt"));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    std::tm local{};
    localtime_r(&st.st_mtime, &local);
    EXPECT_EQ(local.tm_sec, 10);
    EXPECT_EQ(WriteCorrelationFile("/nonexistent/dir/corr.dat", table).message,
              "Cannot write the file /nonexistent/dir/corr.dat: No such file or directory");
}

} // namespace
} // namespace orven::testing
