// Every measured spectrum of the shared data (and the two FEFF calculations, and the groups of
// the Athena project) loads through a built-in type or a ready format of the shipped
// formats.ini, the columns it used named in its description: recognised as the layout it has,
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

/// A user format of the shipped formats.ini reads the file.
constexpr int16_t ShippedFormat = 0;

struct RealFile {
    const char *name;
    int16_t type;            ///< the type recognised, ShippedFormat for one of formats.ini
    std::string description; ///< what the window shows after "File format: "
    int modeTF;              ///< the mode its data are measured in
    int points;              ///< data rows with distinct energies
    double firstEnergy, lastEnergy;
    /// Element and edge of headers that are not in XDI form (XDI headers are read by the test).
    const char *element = nullptr;
    const char *edge = nullptr;
    /// The one "Wrong data" question the file asks, and the answer it gets.
    const char *question = nullptr;
    WrongDataAnswer answer = WrongDataAnswer::SkipSpectrum;
    /// The part of a file of several spectra: the group of a project.
    char part = '0';
};

constexpr const char *TransmissionXdi = "XDI; energy = Col1, mu = ln(Col2/Col3)";
constexpr const char *ReferenceXdi =
    "XDI; energy = Col1, mu = ln(Col2/Col3), reference = ln(Col3/Col4)";
constexpr const char *TimeFirstXdi = "XDI; energy = Col1, mu = ln(Col3/Col4)";
constexpr const char *KekEnergy = "energy = 12398.52/(2*3.13551*sin(Col1*0.0174532925199433))";

const RealFile Files[] = {
    // The first three energies are one energy.
    {"APS10BM_2019.dat", ShippedFormat, "MRCAT: energy, Io, It; energy = Col1, mu = ln(Col2/Col3)",
     Transmission, 3464 - 2, 6390, 7601},
    // The sample absorbs everything above 6.558 keV: i1 is noise around zero from there on, and
    // the end of the spectrum is set at the first such row (134 of the 492 rows are before it).
    {"APS12BM_2019.dat", ShippedFormat,
     "SPEC: Energy (keV), i0 column 4, i1 column 5; energy = 1000*Col1, mu = ln(Col4/Col5)",
     Transmission, 134, 6339, 6557.8, nullptr, nullptr,
     "zero or negative current i1 \nat the energy 6558.200", WrongDataAnswer::SetEndHere},
    {"CeO2.xdi", XdiType, TransmissionXdi, Transmission, 286, 5673, 6104},
    {"Fe2O3_rt_01.xdi", XdiType, TransmissionXdi, Transmission, 412, 6912, 8084},
    {"MnO2_rt_01.xdi", XdiType, ReferenceXdi, Transmission, 217, 6520, 6630},
    // Its column names are no standard names: a shipped format reads it.
    {"NSLS6BM_2019.dat", ShippedFormat,
     "XDI fluorescence: (DTC1+DTC2+DTC3+DTC4)/I0; energy = Col1, mu = (Col8+Col9+Col10+Col11)/Col5",
     Fluorescence, 352, 5265, 6121},
    {"NiOH2_rt_01.xdi", XdiType, ReferenceXdi, Transmission, 435, 8110, 9451},
    {"PF9A_2022.dat", ShippedFormat,
     std::string("KEK-PF 9809 fluorescence: angle Si(111), I0, If; ") + KekEnergy +
         ", mu = Col5/Col4",
     Fluorescence, 1426, MonoEnergy(17.41446), MonoEnergy(13.93273)},
    {"V2O5.xdi", XdiType, TimeFirstXdi, Transmission, 517, 5365, 6300},
    {"co_metal_rt.xdi", XdiType, TransmissionXdi, Transmission, 417, 7519, 8943},
    {"cu_metal_10K.xdi", XdiType, "XDI; energy = Col1, mu = Col2", Transmission, 612, 8786, 11362},
    // mutrans comes before ln(i0/itrans).
    {"cu_metal_rt.xdi", XdiType, "XDI; energy = Col1, mu = Col4", Transmission, 408, 8779, 10146},
    {"cu_romanglass.xdi", XdiType, "XDI; energy = Col1, mu = Col2, reference = ln(Col7/Col8)",
     Fluorescence, 473, 8929, 9354},
    {"fe.060", ShippedFormat, "XDAC: Energy, I0, It; energy = Col1, mu = ln(Col2/Col3)",
     Transmission, 511, 6912, 8963},
    // The three mu(E) groups of the project; its arrays hold each energy once.
    {"fe2o3_athena.prj", AthenaType, "Athena project, group fe2o3_rt1.xmu; energy = x, mu = y",
     Transmission, 412, 6911.8277, 8084.2337, "Fe", "K", nullptr, WrongDataAnswer::SkipSpectrum,
     'A'},
    {"fe2o3_athena.prj", AthenaType, "Athena project, group fe3c_rt.xdi; energy = x, mu = y",
     Transmission, 348, 6962, 7969.247, "Fe", "K", nullptr, WrongDataAnswer::SkipSpectrum, 'B'},
    {"fe2o3_athena.prj", AthenaType, "Athena project, group feo_rt1.xmu; energy = x, mu = y",
     Transmission, 412, 6911.7671, 8084.0938, "Fe", "K", nullptr, WrongDataAnswer::SkipSpectrum,
     'C'},
    {"fe73ga27.010", ShippedFormat,
     "XDAC fluorescence: Energy, I0, If; energy = Col1, mu = Col3/Col2", Fluorescence, 341, 6912,
     8492},
    // Its column names are no standard names: a shipped format reads it.
    {"fe_xanes_8ch.xdi", ShippedFormat,
     "XDI fluorescence: sum of Ka_mca1..8 x DTFactor / I0; energy = Col1, mu = "
     "(Col16*Col32+Col17*Col33+Col18*Col34+Col19*Col35+Col20*Col36+Col21*Col37+Col22*Col38+"
     "Col23*Col39)/Col5",
     Fluorescence, 100, 7012, 7109},
    {"feff85_Copper_noSCF_xmu.dat", FeffXmuType, "FEFF xmu.dat; energy = Col1, mu = Col4",
     Transmission, 401, 8988, 10512},
    {"feff85_NiO_noSCF_xmu.dat", FeffXmuType, "FEFF xmu.dat; energy = Col1, mu = Col4",
     Transmission, 400, 8338, 9862},
    {"hxma.dat", ShippedFormat,
     "CLS HXMA: energy fbk, I0 mcs04, It mcs05; energy = Col3, mu = ln(Col6/Col7)", Transmission,
     414, 11667, 12842},
    {"k2cro4_rt_001.xdi", XdiType, ReferenceXdi, Transmission, 396, 5760, 7111},
    {"pfbl12c.dat", ShippedFormat,
     std::string("KEK-PF 9809 transmission: angle Si(111), I0, I; ") + KekEnergy +
         ", mu = ln(Col4/Col5)",
     Transmission, 818, MonoEnergy(9.44433), MonoEnergy(8.57497)},
    // "S Data File C1s K Edge"
    {"prenorm_xanes.dat", ShippedFormat,
     "eV, Norm (ready mu, transmission mode); energy = Col1, mu = ln(exp(Col2)/1)", Transmission,
     501, 274.87, 324.68, "C", "K"},
    {"pt_metal_rt.xdi", XdiType, "XDI; energy = Col1, mu = ln(Col4/Col3)", Transmission, 418, 11364,
     12798},
    {"se_na2so4_rt.xdi", XdiType, TimeFirstXdi, Transmission, 469, 12508, 13405},
    // "PbTiO3 Ti k-edge polycrystal transmission 300K"
    {"tipb.305", ShippedFormat, "NSLS_DAC: Energy, I0, I; energy = Col1, mu = ln(Col2/Col3)",
     Transmission, 365, 4766, 5946, "Ti", "K"},
    {"zn_znse_rt.xdi", XdiType, TimeFirstXdi, Transmission, 469, 9509, 10406},
};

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
        EXPECT_EQ(type == 104, f.type == FeffXmuType) << f.name;
    }
}

TEST_F(RealFiles, TheProgramsOwnFeffMarkerDoesNotOccurInTheFeffFiles) {
    fs::remove(app.SettingsPath);
    for (const RealFile &f : Files) {
        if (f.type != FeffXmuType)
            continue;
        std::string file = (XasDirectory() / f.name).string();
        EXPECT_NE(DetermineDataType(app, file, TypeSetOf({104})).type, 104) << f.name;
    }
}

TEST_F(RealFiles, AFileOfSeveralSpectraGivesEachOfThem) {
    std::map<std::string, std::string> parts;
    for (const RealFile &f : Files)
        if (f.part != '0')
            parts[f.name] += f.part;
    ASSERT_FALSE(parts.empty());
    for (const auto &[name, letters] : parts) {
        DataType t = DetermineDataType(app, (XasDirectory() / name).string(), SpectrumTypes());
        EXPECT_EQ(std::string(t.parts.begin(), t.parts.end()), letters) << name;
        EXPECT_TRUE(t.skipped.empty()) << name;
    }
}

TEST_F(RealFiles, EveryFileLoadsInItsLayoutWithoutAMessage) {
    auto tabulated = TabulatedEdges();
    int edgesChecked = 0;
    for (const RealFile &f : Files) {
        SCOPED_TRACE(std::string(f.name) + " " + f.part);
        std::string file = (XasDirectory() / f.name).string();
        DataType type = DetermineDataType(app, file, SpectrumTypes());
        if (f.type == ShippedFormat)
            EXPECT_TRUE(type.type >= 112 && type.type <= 161) << type.type;
        else
            EXPECT_EQ(type.type, f.type);
        host = FixedAnswerHost(f.answer);
        auto s = NewSpectrumFor(app, file, type.type);
        s->Params.ModeTF = static_cast<int16_t>(f.modeTF);
        s->SeparateColumn = f.part;
        ReadSpectrum(ReadContextOf(app, host), *s);

        EXPECT_EQ(s->Description, "File format: " + f.description);
        EXPECT_EQ(s->Params.ModeTF, f.modeTF);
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
    // Thirteen XDI headers name element and edge, two other headers say it in words, and the
    // project's three groups are Fe K spectra.
    EXPECT_EQ(edgesChecked, 18);
}

} // namespace
