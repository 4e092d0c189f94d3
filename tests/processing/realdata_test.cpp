// The whole processing chain on every spectrum of the shared data, as a user runs it after
// loading a file: the shipped default settings with the pre-edge background subtracted,
// normalization via the average post-edge, the derivatives and a new grid of 0.5 eV. The chain
// must show no message, leave finite numbers on every processed point, and put the steepest rise
// of the normalized mu within 20 eV of the tabulated edge that the file's header names.
#include "processing/energies.h"
#include "processing/recalculate.h"
#include "processing_fixture.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "spectra/dropfiles.h"
#include "spectra/reader.h"

#include "platform/profile.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;
using namespace orven;
using namespace orven::testing;

namespace {

constexpr double EdgeTolerance = 20; // eV; oxides shift their edges by up to about 15 eV
constexpr double GridStep = 0.5;     // eV
constexpr int FirstUserFormatType = 112;

fs::path XasDirectory() {
    return fs::path(ORVEN_SHARED_DATA) / "xas";
}

/// The reading needs the data-file module besides those of the processing.
bool BindModulesWithReader() {
    static Libraries libs;
    static bool bound = libs.bind(ORVEN_BIN_DIR, {"splines", "linalg", "exprcalc", "dataread"});
    return bound;
}

std::vector<std::string> WordsOf(const std::string &text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

/// The program's own list of reference energies: element → edge → eV.
using EdgeTable = std::map<std::string, std::map<std::string, double>>;

EdgeTable TabulatedEdges() {
    EdgeTable table;
    fs::path file = fs::path(ORVEN_SOURCE_DIR) / "defaults" / "Energies.txt";
    for (const std::string &entry : ReadReferenceEnergies(file.string())) {
        std::vector<std::string> w = WordsOf(entry); // "Cu K 8978.9"
        if (w.size() == 3)
            table[w[0]][w[1]] = std::stod(w[2]);
    }
    return table;
}

struct NamedEdge {
    std::string element, edge;
};

/// Headers that say their element and edge only in words, or not at all.
const std::map<std::string, NamedEdge> WordedHeaders = {
    {"prenorm_xanes.dat", {"C", "K"}}, // "S Data File C1s K Edge"
    {"tipb.305", {"Ti", "K"}},         // "PbTiO3 Ti k-edge polycrystal transmission 300K"
    {"fe2o3_athena.prj", {"Fe", "K"}}, // Fe2O3, Fe3C and FeO, as SOURCES.md says
};

/// The value after "key:" on an XDI header line.
std::string XdiValue(const std::string &header, const std::string &key) {
    size_t at = header.find(key + ":");
    if (at == std::string::npos)
        return {};
    std::vector<std::string> w = WordsOf(header.substr(at + key.size() + 1, 80));
    return w.empty() ? std::string() : w[0];
}

/// The element and edge that a header names, as XDI keys or in words.
std::optional<NamedEdge> HeaderEdge(const std::string &file, const std::string &header) {
    auto worded = WordedHeaders.find(file);
    if (worded != WordedHeaders.end())
        return worded->second;
    std::string element = XdiValue(header, "Element.symbol"),
                edge = XdiValue(header, "Element.edge");
    if (element.empty() || edge.empty())
        return std::nullopt;
    return NamedEdge{element, edge};
}

/// The name of the user format of a file type ("" for the built-in types).
std::string FormatName(const AppState &app, int16_t type) {
    if (type < FirstUserFormatType)
        return {};
    std::string format = platform::ReadProfileString(
        app.FormatsPath, "Formats", "Format" + std::to_string(type - FirstUserFormatType + 1), "");
    return format.substr(0, format.find('\xFA'));
}

class RealData : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::is_directory(XasDirectory()))
            GTEST_SKIP() << "shared data not found: " << XasDirectory();
        ASSERT_TRUE(BindModulesWithReader()) << "the modules in " ORVEN_BIN_DIR;
        // The program beside the shipped settings and formats files, as the installation
        // leaves them.
        m_dir = fs::temp_directory_path() / "orven-processing-realdata";
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        for (const char *name : {"orven.ini", "formats.ini"})
            fs::copy_file(fs::path(ORVEN_SOURCE_DIR) / "defaults" / name, m_dir / name);
        SetPaths(app, (m_dir / "orven").string());
        app.DefaultSpectrum = CreateSpectrum("none", SpectrumKind::ParametersOnly, nullptr, "none");
        ReadDefaults(platform::Profile::load(app.SettingsPath), app.DefaultSpectrum->Params);
        app.CurrentSpectrum = app.DefaultSpectrum.get();
    }
    void TearDown() override {
        if (!m_dir.empty())
            fs::remove_all(m_dir);
    }

    AppState app;

private:
    fs::path m_dir;
};

/// The index of the largest value of `curve` over the processed points.
int Steepest(const Curve &curve, const SpectrumParams &p) {
    int best = p.WorkFirst;
    for (int i = p.WorkFirst; i <= p.WorkLast; ++i)
        if (curve[i] > curve[best])
            best = i;
    return best;
}

/// Reads one spectrum of `path` as the program loads it, runs the chain and checks the result;
/// true when the edge that the header names was checked.
bool ProcessAndCheck(AppState &app, const fs::path &path, std::unique_ptr<Spectrum> loaded,
                     const EdgeTable &table) {
    SpectrumList spectra;
    Spectrum &s = *loaded;
    spectra.append(std::move(loaded));
    SpectrumParams &p = s.Params;
    // The formats made for fluorescence data are read with the mode set to it.
    bool fluorescence = FormatName(app, s.FileType).find("fluorescence") != std::string::npos;
    p.ModeTF = fluorescence ? 2 : 1;
    // The one file whose currents fail (APS12BM_2019.dat: the sample absorbs everything above
    // 6.558 keV) ends where they do.
    FixedAnswerHost reader(WrongDataAnswer::SetEndHere);
    {
        MessageRecorder messages;
        ReadSpectrum(ReadContextOf(app, reader), s);
        EXPECT_TRUE(messages.requests.empty())
            << "reading: " << ::testing::PrintToString(messages.texts());
    }
    EXPECT_GT(s.LastIndex, 10);

    EXPECT_TRUE(p.Background[1] && p.Background[2]) << "the default powers E^-4 and E^-3";
    EXPECT_TRUE(p.vis_preedge_subtr);
    p.Normalize = 1;
    p.vis_muDer = true;
    p.Transf2NewGrid = true;
    RecordingHost host;
    host.fields.gridFirst = std::to_string(std::floor((*s.EnergyRaw)[0]));
    host.fields.gridStep = "0.5";
    ProcessingContext context{spectra, host};
    MessageRecorder messages;
    Recalculate(context, s, true, StageFull, RedrawFull);
    EXPECT_TRUE(messages.requests.empty())
        << "processing: " << ::testing::PrintToString(messages.texts());

    EXPECT_TRUE(p.Transf2NewGrid && host.gridSwitchedOff == 0) << "the grid switched itself off";
    EXPECT_EQ(p.dENew, GridStep);
    EXPECT_LE(p.WorkFirst, p.WorkLast);
    for (int i = p.WorkFirst; i <= p.WorkLast; ++i) {
        EXPECT_NEAR((*s.Energy)[i], p.EMinGrid + i * GridStep, 1e-9) << "node " << i;
        for (const Curve *c : {s.Mu.get(), s.Preedge.get(), s.MuDer.get(), s.MuDer2.get()})
            if (!c || !std::isfinite((*c)[i])) {
                ADD_FAILURE() << "missing or not finite at node " << i;
                return false;
            }
    }
    EXPECT_TRUE(std::isfinite(s.MaxAbsDer) && std::isfinite(s.MaxAbsDer2));
    // Normalized: the mean over the post-edge region is 1.
    double sum = 0;
    for (int i = p.PostedgeFirst; i <= p.PostedgeLast; ++i)
        sum += (*s.Mu)[i];
    EXPECT_NEAR(sum / (p.PostedgeLast - p.PostedgeFirst + 1), 1, 1e-9);

    std::optional<NamedEdge> named = HeaderEdge(path.filename().string(), s.HeaderText);
    if (!named)
        return false;
    SCOPED_TRACE(named->element + " " + named->edge);
    auto element = table.find(named->element);
    if (element == table.end() || !element->second.count(named->edge)) {
        ADD_FAILURE() << "not in the list of reference energies";
        return false;
    }
    double steepest = (*s.Energy)[Steepest(*s.MuDer, p)];
    EXPECT_NEAR(steepest, element->second.at(named->edge), EdgeTolerance);
    return true;
}

TEST_F(RealData, FullChainWithDefaultSettingsFindsTheTabulatedEdge) {
    EdgeTable table = TabulatedEdges();
    ASSERT_GE(table.size(), 92u);
    int files = 0, edgesChecked = 0;
    for (const auto &entry : fs::directory_iterator(XasDirectory())) {
        std::string file = entry.path().filename().string();
        if (file == "SOURCES.md")
            continue;
        ++files;
        std::vector<std::unique_ptr<Spectrum>> spectra = SpectraForFile(app, entry.path().string());
        EXPECT_FALSE(spectra.empty()) << file;
        for (std::unique_ptr<Spectrum> &s : spectra) {
            SCOPED_TRACE(file + " " + s->SeparateColumn);
            edgesChecked += ProcessAndCheck(app, entry.path(), std::move(s), table);
        }
    }
    EXPECT_GT(files, 0);
    // Thirteen XDI headers name element and edge, two other headers say it in words, and the
    // three groups of the Athena project are Fe K spectra. The two FEFF calculations name their
    // absorber too (Z and shell) but are left out: they start at their Fermi level, above the
    // edge, so the default background is fitted to the first points of the rising edge and
    // extrapolated far beyond the data (to 100 times mu for Cu), and what is left has no
    // meaningful steepest rise.
    EXPECT_EQ(edgesChecked, 18);
}

} // namespace
