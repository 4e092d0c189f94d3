// Every measured spectrum of the shared data (and the two FEFF calculations) loads through a
// built-in type or a ready format of the shipped formats.ini: recognised as the layout it has,
// without a message, in ascending energies with one point per distinct energy, and with the
// steepest rise of mu near the tabulated edge that its header names.
#include "reading_support.h"

#include "spectra/numbers.h"

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using namespace orven;
using namespace reading_test;

namespace {

constexpr int Transmission = 1;
constexpr int Fluorescence = 2;
constexpr double EdgeTolerance = 20; // eV; oxides shift their edges by up to about 15 eV

/// The energy of a mono angle (degrees) of a Si(111) crystal, d = 3.13551 Å.
double MonoEnergy(double degrees) {
    return 12398.52 / (2 * 3.13551 * std::sin(degrees * M_PI / 180));
}

struct RealFile {
    const char *name;
    const char *format; ///< the name of the format that reads it
    int modeTF;         ///< the mode its data are measured in
    int points;         ///< data rows with distinct energies
    double firstEnergy, lastEnergy;
    /// Element and edge of headers that are not in XDI form (XDI headers are read by the test).
    const char *element = nullptr;
    const char *edge = nullptr;
    /// The one "Wrong data" question the file asks, and the answer it gets.
    const char *question = nullptr;
    WrongDataAnswer answer = WrongDataAnswer::SkipSpectrum;
};

const RealFile Files[] = {
    // The first three energies are one energy.
    {"APS10BM_2019.dat", "MRCAT: energy, Io, It", Transmission, 3464 - 2, 6390, 7601},
    // The sample absorbs everything above 6.558 keV: i1 is noise around zero from there on, and
    // the end of the spectrum is set at the first such row (134 of the 492 rows are before it).
    {"APS12BM_2019.dat", "SPEC: Energy (keV), i0 column 4, i1 column 5", Transmission, 134, 6339,
     6557.8, nullptr, nullptr, "zero or negative current i1 \nat the energy 6558.200",
     WrongDataAnswer::SetEndHere},
    {"CeO2.xdi", "XDI: energy, i0, itrans", Transmission, 286, 5673, 6104},
    {"Fe2O3_rt_01.xdi", "XDI: energy, i0, itrans", Transmission, 412, 6912, 8084},
    {"MnO2_rt_01.xdi", "XDI: energy, i0, itrans", Transmission, 217, 6520, 6630},
    {"NSLS6BM_2019.dat", "XDI fluorescence: (DTC1+DTC2+DTC3+DTC4)/I0", Fluorescence, 352, 5265,
     6121},
    {"NiOH2_rt_01.xdi", "XDI: energy, i0, itrans", Transmission, 435, 8110, 9451},
    {"PF9A_2022.dat", "KEK-PF 9809 fluorescence: angle Si(111), I0, If", Fluorescence, 1426,
     MonoEnergy(17.41446), MonoEnergy(13.93273)},
    {"V2O5.xdi", "XDI: energy, time, i0, itrans", Transmission, 517, 5365, 6300},
    {"co_metal_rt.xdi", "XDI: energy, i0, itrans", Transmission, 417, 7519, 8943},
    {"cu_metal_10K.xdi", "XDI: energy, mutrans (ready mu, transmission mode)", Transmission, 612,
     8786, 11362},
    {"cu_metal_rt.xdi", "XDI: energy, i0, itrans", Transmission, 408, 8779, 10146},
    {"cu_romanglass.xdi", "XDI fluorescence: ifluor/i0 (columns 4, 6)", Fluorescence, 473, 8929,
     9354},
    {"fe.060", "XDAC: Energy, I0, It", Transmission, 511, 6912, 8963},
    {"fe73ga27.010", "XDAC fluorescence: Energy, I0, If", Fluorescence, 341, 6912, 8492},
    {"fe_xanes_8ch.xdi", "XDI fluorescence: sum of Ka_mca1..8 x DTFactor / I0", Fluorescence, 100,
     7012, 7109},
    {"feff85_Copper_noSCF_xmu.dat", nullptr, Transmission, 401, 8988, 10512},
    {"feff85_NiO_noSCF_xmu.dat", nullptr, Transmission, 400, 8338, 9862},
    {"hxma.dat", "CLS HXMA: energy fbk, I0 mcs04, It mcs05", Transmission, 414, 11667, 12842},
    {"k2cro4_rt_001.xdi", "XDI: energy, i0, itrans", Transmission, 396, 5760, 7111},
    {"pfbl12c.dat", "KEK-PF 9809 transmission: angle Si(111), I0, I", Transmission, 818,
     MonoEnergy(9.44433), MonoEnergy(8.57497)},
    // "S Data File C1s K Edge"
    {"prenorm_xanes.dat", "eV, Norm (ready mu, transmission mode)", Transmission, 501, 274.87,
     324.68, "C", "K"},
    {"pt_metal_rt.xdi", "XDI: energy, time, itrans, i0", Transmission, 418, 11364, 12798},
    {"se_na2so4_rt.xdi", "XDI: energy, time, i0, itrans", Transmission, 469, 12508, 13405},
    // "PbTiO3 Ti k-edge polycrystal transmission 300K"
    {"tipb.305", "NSLS_DAC: Energy, I0, I", Transmission, 365, 4766, 5946, "Ti", "K"},
    {"zn_znse_rt.xdi", "XDI: energy, time, i0, itrans", Transmission, 469, 9509, 10406},
};

/// Files of the data that the program does not open yet: another program's projects
/// (gzip-compressed Perl text), whose groups are not a data file of any type.
const char *const NotOpenedYet[] = {"fe2o3_athena.prj"};

fs::path XasDirectory() {
    return fs::path(ORVEN_SHARED_DATA) / "xas";
}

/// Edge energies of defaults/Energies.txt: element → edge name → eV.
std::map<std::string, std::map<std::string, double>> TabulatedEdges() {
    std::ifstream in(fs::path(ORVEN_SOURCE_DIR) / "defaults" / "Energies.txt");
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    std::vector<std::string> edges;
    std::istringstream names(line);
    for (std::string name; names >> name;)
        edges.push_back(name); // "El." first
    std::map<std::string, std::map<std::string, double>> table;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string element;
        fields >> element;
        double energy = 0;
        for (size_t k = 1; k < edges.size() && fields >> energy; ++k)
            table[element][edges[k]] = energy;
    }
    return table;
}

/// The value after "key:" on a header line, without blanks around it.
std::string HeaderValue(const std::string &header, const std::string &key) {
    size_t at = header.find(key + ":");
    if (at == std::string::npos)
        return {};
    size_t begin = header.find_first_not_of(' ', at + key.size() + 1);
    size_t end = header.find_first_of(" \r", begin);
    return header.substr(begin, end - begin);
}

class RealFiles : public ReadingTest {
protected:
    void SetUp() override {
        ReadingTest::SetUp();
        if (IsSkipped())
            return;
        if (!fs::is_directory(XasDirectory()))
            GTEST_SKIP() << "no shared data in " << XasDirectory();
        installShippedDefaults();
    }
};

TEST_F(RealFiles, TheTableNamesEveryFileOfTheData) {
    std::set<std::string> named;
    for (const RealFile &f : Files)
        named.insert(f.name);
    named.insert(std::begin(NotOpenedYet), std::end(NotOpenedYet));
    for (const auto &entry : fs::directory_iterator(XasDirectory())) {
        std::string name = entry.path().filename().string();
        if (name != "SOURCES.md") {
            EXPECT_TRUE(named.count(name)) << name << " is not in the table";
        }
    }
}

TEST_F(RealFiles, TheShippedFeffMarkerRecognisesTheFeffFilesAndNoOther) {
    for (const RealFile &f : Files) {
        int16_t type =
            DetermineDataType(app, (XasDirectory() / f.name).string(), TypeSetOf({104})).type;
        EXPECT_EQ(type == 104, f.format == nullptr) << f.name;
    }
}

TEST_F(RealFiles, TheProgramsOwnFeffMarkerDoesNotOccurInTheFeffFiles) {
    fs::remove(app.SettingsPath);
    for (const RealFile &f : Files) {
        if (f.format)
            continue;
        std::string file = (XasDirectory() / f.name).string();
        EXPECT_NE(DetermineDataType(app, file, TypeSetOf({104})).type, 104) << f.name;
    }
}

TEST_F(RealFiles, AFileNotOpenedYetIsRefusedAndNotMisread) {
    for (const char *name : NotOpenedYet) {
        SCOPED_TRACE(name);
        std::string file = (XasDirectory() / name).string();
        DataType type = DetermineDataType(app, file, SpectrumTypes());
        auto s = read(file, type.type);
        EXPECT_TRUE(IsPlaceholder(*s));
        EXPECT_EQ(messages->texts(), std::vector<std::string>{"Wrong data file format"});
        messages->boxes.clear();
    }
}

TEST_F(RealFiles, EveryFileLoadsInItsLayoutWithoutAMessage) {
    auto tabulated = TabulatedEdges();
    int edgesChecked = 0;
    for (const RealFile &f : Files) {
        SCOPED_TRACE(f.name);
        std::string file = (XasDirectory() / f.name).string();
        DataType type = DetermineDataType(app, file, SpectrumTypes());
        if (f.format)
            EXPECT_TRUE(type.type >= 112 && type.type <= 161) << type.type;
        else
            EXPECT_EQ(type.type, 104);
        host = FixedAnswerHost(f.answer);
        auto s = read(file, type.type, static_cast<int16_t>(f.modeTF));

        EXPECT_EQ(s->Description,
                  std::string("File format: ") + (f.format ? f.format : "FEFF xmu.dat"));
        EXPECT_TRUE(messages->boxes.empty()) << ::testing::PrintToString(messages->texts());
        EXPECT_EQ(host.questions(),
                  f.question ? std::vector<std::string>{f.question} : std::vector<std::string>{});
        EXPECT_EQ(s->LastIndex, f.points - 1);
        const Curve &e = *s->EnergyRaw;
        for (int i = 1; i <= s->LastIndex; ++i)
            ASSERT_LT(e[i - 1], e[i]) << "at point " << i;
        EXPECT_NEAR(e[0], f.firstEnergy, 1.0);
        EXPECT_NEAR(e[static_cast<size_t>(s->LastIndex)], f.lastEnergy, 1.0);
        for (int i = 0; i <= s->LastIndex; ++i)
            ASSERT_TRUE(std::isfinite((*s->InitialMu)[i])) << "at point " << i;

        std::string element = f.element ? f.element : HeaderValue(s->HeaderText, "Element.symbol");
        std::string edge = f.edge ? f.edge : HeaderValue(s->HeaderText, "Element.edge");
        if (!element.empty() && !edge.empty()) {
            ASSERT_TRUE(tabulated[element].count(edge)) << element << " " << edge;
            int steepest = s->Params.RangeFirst;
            for (int i = s->Params.RangeFirst; i <= s->Params.RangeLast; ++i)
                if ((*s->InitialMuDer)[i] > (*s->InitialMuDer)[steepest])
                    steepest = i;
            EXPECT_NEAR(e[static_cast<size_t>(steepest)], tabulated[element][edge], EdgeTolerance)
                << element << " " << edge;
            ++edgesChecked;
        }
        messages->boxes.clear();
    }
    // Thirteen XDI headers name element and edge, and two other headers say it in words.
    EXPECT_EQ(edgesChecked, 15);
}

} // namespace
