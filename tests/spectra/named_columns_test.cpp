// Files read by the names of their columns: XDI files in every order of the standard names,
// label lines of every separator, SPEC files scan by scan; plain columns after comment lines;
// energies in keV; and files whose header words match a shipped format their data do not fit.
#include "reading_support.h"

#include "spectra/project.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

using namespace orven;
using namespace reading_test;

namespace {

// Rows 0 to 29 give energies from 8950 to 9008 eV; rows 0 to 15 lie before the edge and rows 16 to
// 29 after it.
constexpr int Rows = 30;
// In eV times angstrom, so that E = HcOverTwo / (d * sin(angle)) with the spacing d in angstrom.
// Row 0, at 8950 eV, has the angle asin(6199.21 / (3.13551 * 8950)) = 12.76 degrees.
constexpr double HcOverTwo = 12398.419843320026 / 2;
constexpr double DSpacing = 3.13551;

// The quantities of row k of a made-up Cu K spectrum: an edge after row 15.
double energyAt(int k) {
    return 8950 + 2.0 * k;
}
double muAt(int k) {
    return 0.3 + 0.001 * k + (k > 15 ? 1.0 : 0.0);
}
// Wavers by up to one percent around 100000, so a signal divided by the wrong column, or by the i0
// of another row, gives a wrong mu.
double i0At(int k) {
    return 1e5 * (1 + 0.01 * std::sin(k));
}
double fluorescenceAt(int k) {
    return 0.05 + 0.1 * muAt(k);
}
double referenceAt(int k) {
    return 0.2 + 0.01 * k;
}

// What a column of a made-up file holds at row k, by its standard name.
double valueOf(const std::string &name, int k) {
    // The currents are built backwards from the wanted results: ln(i0/itrans) = muAt(k), ifluor/i0
    // = fluorescenceAt(k) and ln(itrans/irefer) = referenceAt(k). What a reader computes can then
    // be compared with those functions directly.
    const double i0 = i0At(k), itrans = i0 * std::exp(-muAt(k));
    if (name == "energy")
        return energyAt(k);
    if (name == "energyKeV")
        return energyAt(k) / 1000;
    if (name == "angle")
        return std::asin(HcOverTwo / (DSpacing * energyAt(k))) * 180 / M_PI;
    if (name == "i0")
        return i0;
    if (name == "itrans")
        return itrans;
    if (name == "ifluor")
        return i0 * fluorescenceAt(k);
    if (name == "irefer")
        return itrans * std::exp(-referenceAt(k));
    if (name == "mutrans")
        return muAt(k) + 1; // unlike ln(i0/itrans), to tell which is read
    if (name == "time")
        return 1.0;
    // An unknown name gives a column of zeros and no error, so a new column name needs its own
    // branch above.
    return 0;
}

// Fifteen significant digits keep an energy near 9000 to within 1e-11 eV, well inside the 1e-9
// that expectEnergies allows by default.
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", v);
    return text;
}

// The data rows of the columns, separated by `separator`.
std::string rowsOf(const std::vector<std::string> &columns, const std::string &separator = " ") {
    std::string text;
    for (int k = 0; k < Rows; ++k) {
        // Each row opens with two spaces, even when the separator is a TAB or a comma, so a reader
        // must not count the indent as an empty first column.
        for (size_t c = 0; c < columns.size(); ++c)
            text += (c ? separator : "  ") + number(valueOf(columns[c], k));
        text += "\n";
    }
    return text;
}

std::string xdiFile(const std::vector<std::string> &columns) {
    std::string text = "# XDI/1.0 Test/1.0\n";
    for (size_t c = 0; c < columns.size(); ++c) {
        std::string name = columns[c], units;
        if (name == "energy")
            units = " eV";
        // The name becomes the standard one, so in the file the units alone tell keV from eV. Only
        // the copy changes: rowsOf still finds "energyKeV" in the list and writes the smaller
        // numbers.
        if (name == "energyKeV")
            name = "energy", units = " keV";
        if (name == "angle")
            units = " degrees";
        text += "# Column." + std::to_string(c + 1) + ": " + name + units + "\n";
    }
    // The spacing stands in the header because angles cannot be turned into energies without it.
    // The last comment line, after the dashes, holds no column name, so the names have to come
    // from the Column lines.
    text += "# Element.symbol: Cu\n# Element.edge: K\n# Mono.d_spacing: " + number(DSpacing) +
            "\n# ///\n# a comment\n#----\n# the labels\n";
    return text + rowsOf(columns);
}

// Columns count from 1, as in the descriptions: "energy" in {"i0", "energy", "itrans"} gives Col2.
// A name that is not in the list gives the number after the last column.
std::string col(const std::vector<std::string> &columns, const std::string &name) {
    return "Col" +
           std::to_string(std::find(columns.begin(), columns.end(), name) - columns.begin() + 1);
}

class NamedColumns : public ReadingTest {
protected:
    // The type found is handed on to the reading and kept in `recognised`, which the next load
    // overwrites, so check it before loading again. modeTF is the mode asked for: 1 is
    // transmission, 2 is fluorescence.
    std::unique_ptr<Spectrum> load(const std::string &file, int16_t modeTF = 1) {
        DataType t = DetermineDataType(app, file, SpectrumTypes());
        recognised = t.type;
        return read(file, t.type, modeTF);
    }
    // The count is checked first, so that the loop runs only over points that were read. A failed
    // ASSERT leaves this helper but not the test that called it.
    void expectEnergies(const Spectrum &s, double tolerance = 1e-9) {
        ASSERT_EQ(s.LastIndex, Rows - 1);
        for (int k = 0; k < Rows; ++k)
            ASSERT_NEAR((*s.EnergyRaw)[k], energyAt(k), tolerance) << "row " << k;
    }
    // Leaves the number of points to expectEnergies. The expected curve is a function of the row,
    // so a shifted one such as muAt(k) + 1 can be passed too.
    void expectMu(const Spectrum &s, const std::function<double(int)> &mu) {
        for (int k = 0; k < Rows; ++k)
            ASSERT_NEAR((*s.InitialMu)[k], mu(k), 1e-9) << "row " << k;
    }
    int16_t recognised = 0;
};

// Every order of energy, i0 and the signal of each mode.
std::vector<std::vector<std::string>> orders(const std::string &signal) {
    std::vector<std::string> names{"energy", "i0", signal};
    // next_permutation returns false once it is back at the smallest order, so the loop meets all
    // 3! = 6 orders only from a sorted start.
    std::sort(names.begin(), names.end());
    std::vector<std::vector<std::string>> all;
    do
        all.push_back(names);
    while (std::next_permutation(names.begin(), names.end()));
    return all;
}

TEST_F(NamedColumns, XdiTransmissionInEveryColumnOrder) {
    for (const auto &columns : orders("itrans")) {
        SCOPED_TRACE(::testing::PrintToString(columns));
        auto s = load(write("t.xdi", xdiFile(columns)));
        EXPECT_EQ(recognised, XdiType);
        EXPECT_TRUE(messages->boxes.empty()) << ::testing::PrintToString(messages->texts());
        expectEnergies(*s);
        expectMu(*s, muAt);
        // For the order i0, itrans, energy this is "energy = Col3, mu = ln(Col1/Col2)", which
        // shows the columns chosen and not just that the numbers agree.
        EXPECT_EQ(s->Description, "File format: XDI; energy = " + col(columns, "energy") +
                                      ", mu = ln(" + col(columns, "i0") + "/" +
                                      col(columns, "itrans") + ")");
        EXPECT_EQ(s->Format, "XDI");
        EXPECT_TRUE(s->HasCurrents);
        EXPECT_NEAR((*s->I0)[3], i0At(3), 1e-6);
        EXPECT_NE(s->HeaderText.find("# Element.symbol: Cu\r\n# Element.edge: K\r\n"),
                  std::string::npos);
    }
}

// Mode 2 divides the signal by i0 and takes no logarithm: row 0 gives 0.05 + 0.1 * 0.3 = 0.08.
TEST_F(NamedColumns, XdiFluorescenceInEveryColumnOrder) {
    for (const auto &columns : orders("ifluor")) {
        SCOPED_TRACE(::testing::PrintToString(columns));
        auto s = load(write("f.xdi", xdiFile(columns)), 2);
        EXPECT_EQ(recognised, XdiType);
        expectEnergies(*s);
        expectMu(*s, fluorescenceAt);
        EXPECT_EQ(s->Description, "File format: XDI; energy = " + col(columns, "energy") +
                                      ", mu = " + col(columns, "ifluor") + "/" +
                                      col(columns, "i0"));
    }
}

// Each file holds the signal of one mode while load asks for the other. The mode the file can
// serve wins and is stored in Params, and no message is shown.
TEST_F(NamedColumns, XdiOfOneModeIsReadInItsModeWhateverTheSpectrumSays) {
    auto transmission = load(write("t.xdi", xdiFile({"energy", "i0", "itrans"})), 2);
    EXPECT_EQ(transmission->Params.ModeTF, 1);
    expectMu(*transmission, muAt);
    auto fluorescence = load(write("f.xdi", xdiFile({"energy", "ifluor", "i0"})), 1);
    EXPECT_EQ(fluorescence->Params.ModeTF, 2);
    expectMu(*fluorescence, fluorescenceAt);
    EXPECT_TRUE(messages->boxes.empty());
}

TEST_F(NamedColumns, XdiReadyMuComesBeforeTheCurrents) {
    const std::vector<std::string> columns{"energy", "time", "i0", "itrans", "mutrans"};
    auto s = load(write("m.xdi", xdiFile(columns)));
    expectMu(*s, [](int k) { return muAt(k) + 1; });
    EXPECT_EQ(s->Description, "File format: XDI; energy = Col1, mu = Col5");
    EXPECT_TRUE(s->HasCurrents) << "the currents are kept beside the ready mu";
    EXPECT_NEAR((*s->I1)[2], i0At(2) * std::exp(-muAt(2)), 1e-6);
    // Ready mu alone: no currents to write.
    auto alone = load(write("a.xdi", xdiFile({"energy", "mutrans"})));
    expectMu(*alone, [](int k) { return muAt(k) + 1; });
    EXPECT_FALSE(alone->HasCurrents);
}

TEST_F(NamedColumns, XdiEnergiesInKeVAndAsAnglesBecomeEV) {
    auto kev = load(write("k.xdi", xdiFile({"energyKeV", "i0", "itrans"})));
    EXPECT_EQ(recognised, XdiType);
    expectEnergies(*kev, 1e-9);
    EXPECT_EQ(kev->Description, "File format: XDI; energy = 1000*Col1, mu = ln(Col2/Col3)");
    // The energies must agree to 1e-6 eV, so the conversion needs more digits than the 12398.42 of
    // the description: that rounded value would be about 1.1e-4 eV off at 8950 eV.
    auto angle = load(write("a.xdi", xdiFile({"angle", "i0", "itrans"})));
    EXPECT_EQ(recognised, XdiType);
    // The angles descend as the energies ascend: the points are in energy order.
    expectEnergies(*angle, 1e-6);
    expectMu(*angle, muAt);
    EXPECT_EQ(angle->Description,
              "File format: XDI; energy = 12398.42/(2*3.13551*sin(Col1)), mu = ln(Col2/Col3)");
}

TEST_F(NamedColumns, XdiReferenceCurveComesFromItransAndIrefer) {
    auto s = load(write("r.xdi", xdiFile({"energy", "i0", "itrans", "irefer"})));
    ASSERT_TRUE(s->HasReference);
    for (int k = 0; k < Rows; ++k)
        ASSERT_NEAR((*s->RefCurve)[k], referenceAt(k), 1e-9);
    // The reference rises by 0.01 per row and a row is 2 eV wide, so the derivative is 0.005 per
    // eV.
    EXPECT_NEAR((*s->RefCurveDer)[5], 0.01 / 2, 1e-9);
    EXPECT_EQ(s->Description,
              "File format: XDI; energy = Col1, mu = ln(Col2/Col3), reference = ln(Col3/Col4)");
}

TEST_F(NamedColumns, LabelLinesOfEverySeparator) {
    const std::vector<std::string> columns{"time", "energy", "itrans", "i0"};
    // Pairs of a label line and the separator of the rows, which need not agree: the last has
    // quoted names parted by TABs over numbers parted by commas. All four name the same columns in
    // other words and so share one expected description. Time stands first, so taking column 1 for
    // the energy fails.
    const std::pair<std::string, std::string> ways[] = {
        {"time\tE\tIt\tI0", "\t"},
        {"time, energy, I1, mon", ", "},
        {"# time  Energy  itrans  IC0", " "},
        {"#\"time\"\t\"Energy\"\t\"It\"\t\"I0\"", ", "},
    };
    for (const auto &[labels, separator] : ways) {
        SCOPED_TRACE(labels);
        auto s = load(write("l.dat", "# Beamline 9\n# scan 3\n" + labels + "\n" +
                                         rowsOf(columns, separator)));
        EXPECT_EQ(recognised, LabelledType);
        EXPECT_TRUE(messages->boxes.empty()) << ::testing::PrintToString(messages->texts());
        expectEnergies(*s);
        expectMu(*s, muAt);
        EXPECT_EQ(s->Description,
                  "File format: Labelled columns; energy = Col2, mu = ln(Col4/Col3)");
        EXPECT_EQ(s->Format, "Labelled columns");
    }
}

TEST_F(NamedColumns, FluorescenceChannelsNamedAlikeAreSummed) {
    // The shares 0.4 and 0.6 add up to the full signal; one channel alone would give 40 or 60
    // percent of the expected mu.
    std::string text = "#L Energy  I0  If1  If2\n";
    for (int k = 0; k < Rows; ++k)
        text += number(energyAt(k)) + " " + number(i0At(k)) + " " +
                number(0.4 * i0At(k) * fluorescenceAt(k)) + " " +
                number(0.6 * i0At(k) * fluorescenceAt(k)) + "\n";
    auto s = load(write("c.dat", "# comment\n" + text), 2);
    EXPECT_EQ(recognised, LabelledType);
    expectMu(*s, fluorescenceAt);
    EXPECT_EQ(s->Description,
              "File format: Labelled columns; energy = Col1, mu = (Col3+Col4)/Col2");
}

// Three scans of one SPEC file; the second in keV and in another column order.
std::string specFile() {
    // The lines up to the empty one belong to the whole file. The scan numbers 3, 4 and 12 leave a
    // gap, so a scan's number cannot be had by counting.
    std::string text = "#F cu.spec\n#E 1600000000\n#D Thu Jan  1 00:00:00 2020\n\n";
    text += "#S 3  ascan  mono 8.95 9.01 30 1\n#N 3\n#L Energy  I0  I1\n" +
            rowsOf({"energy", "i0", "itrans"}) + "\n";
    // "Energy (keV)" is one label with a space inside, and two spaces part the labels; split at
    // single spaces the line would give five names for four columns. The #C line after the rows
    // must not be taken for data.
    text += "#S 4  ascan  mono 8.95 9.01 30 1\n#N 4\n#C keV\n#L Seconds  I1  I0  Energy (keV)\n" +
            rowsOf({"time", "itrans", "i0", "energyKeV"}) + "#C scan aborted? no\n\n";
    text += "#S 12  ascan  mono 8.95 9.01 30 1\n#L Emono  mon  IC1  Iref\n" +
            rowsOf({"energy", "i0", "itrans", "irefer"});
    return text;
}

TEST_F(NamedColumns, ASpecFileWithThreeScansGivesOneSpectrumPerScan) {
    const std::string file = write("cu.spec", specFile());
    std::vector<std::unique_ptr<Spectrum>> spectra = SpectraForFile(app, file);
    ASSERT_EQ(spectra.size(), 3u);
    const char *descriptions[] = {
        "File format: SPEC scan 3; energy = Col1, mu = ln(Col2/Col3)",
        "File format: SPEC scan 4; energy = 1000*Col4, mu = ln(Col3/Col2)",
        "File format: SPEC scan 12; energy = Col1, mu = ln(Col2/Col3), reference = ln(Col3/Col4)",
    };
    for (size_t n = 0; n < spectra.size(); ++n) {
        SCOPED_TRACE(n);
        Spectrum &s = *spectra[n];
        EXPECT_EQ(s.FileType, LabelledType);
        // The letter counts the scans in file order, so scan 12 is C.
        EXPECT_EQ(s.SeparateColumn, "ABC"[n]);
        // The type and letter are there before this call; the description, points and header are
        // checked after it, once the scan has been read.
        ReadSpectrum(ReadContextOf(app, host), s);
        EXPECT_EQ(s.Description, descriptions[n]);
        expectEnergies(s, 1e-9);
        expectMu(s, muAt);
        // Each header: the file's own lines, then the scan's.
        EXPECT_EQ(s.HeaderText.substr(0, 12), "#F cu.spec\r\n");
        EXPECT_NE(s.HeaderText.find("#S " + std::string(n == 0   ? "3"
                                                        : n == 1 ? "4"
                                                                 : "12")),
                  std::string::npos);
    }
    EXPECT_TRUE(spectra[2]->HasReference);
    EXPECT_TRUE(messages->boxes.empty()) << ::testing::PrintToString(messages->texts());
}

TEST_F(NamedColumns, AProjectKeepsTheScanOfEachSpectrum) {
    const std::string file = write("cu.spec", specFile());
    for (std::unique_ptr<Spectrum> &s : SpectraForFile(app, file)) {
        // Reading comes before the append, because the move leaves `s` empty.
        ReadSpectrum(ReadContextOf(app, host), *s);
        app.Spectra.append(std::move(s));
    }
    ASSERT_TRUE(SaveProject(path("scans.orp"), app.Spectra, ProjectState{}, nullptr));
    AppState loaded;
    SetPaths(loaded, path("orven"));
    // DefaultSpectrum owns the placeholder that CurrentSpectrum then points to, so it has to be
    // created first and must outlive that use.
    loaded.DefaultSpectrum = CreateSpectrum("none", SpectrumKind::ParametersOnly, nullptr, "none");
    loaded.CurrentSpectrum = loaded.DefaultSpectrum.get();
    ProjectState state;
    UnattendedProjectHost projectHost(loaded.Spectra);
    ASSERT_TRUE(LoadProject(loaded, path("scans.orp"), state, projectHost));
    ASSERT_EQ(loaded.Spectra.count(), 3);
    // The description holds the scan number and the columns, so a spectrum restored from another
    // scan of the same file would show here.
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(loaded.Spectra.at(n).SeparateColumn, app.Spectra.at(n).SeparateColumn);
        EXPECT_EQ(loaded.Spectra.at(n).Description, app.Spectra.at(n).Description);
        EXPECT_EQ(loaded.Spectra.at(n).FileType, LabelledType);
    }
    EXPECT_TRUE(messages->boxes.empty()) << ::testing::PrintToString(messages->texts());
}

TEST_F(NamedColumns, PlainEMuAfterAnyNumberOfCommentLines) {
    for (int count : {1, 5, 40}) {
        SCOPED_TRACE(count);
        // Odd lines get a "# " and even ones are bare text, so the header cannot be skipped by its
        // mark alone; with a count of 1 there is no mark at all.
        std::string header;
        for (int i = 0; i < count; ++i)
            header += std::string(i % 2 ? "# " : "") + "comment line " + std::to_string(i) + "\n";
        auto s = load(write("c.xmu", header + rowsOf({"energy", "mutrans"})));
        EXPECT_EQ(recognised, EnergyMuType);
        expectEnergies(*s);
        expectMu(*s, [](int k) { return muAt(k) + 1; });
        EXPECT_TRUE(messages->boxes.empty());
    }
}

TEST_F(NamedColumns, AFileInKeVGivesEnergiesInEV) {
    auto s = load(write("kev.dat", "# E/keV mu\n" + rowsOf({"energyKeV", "mutrans"})));
    EXPECT_EQ(recognised, EnergyMuType) << "its steps are below those of an energy in eV";
    expectEnergies(*s, 1e-9);
    EXPECT_EQ(s->Description, "File format: E,mu; energy = 1000*Col1 (keV), mu = Col2");
    // The edge and ranges are found on the energies in eV.
    EXPECT_GT(s->Params.NormalizePostBegE, 8950);
}

TEST_F(NamedColumns, AShippedFormatsWordsOverAPresetTimeDoNotTakeIt) {
    installShippedDefaults();
    // The words of the shipped NSLS_DAC format, whose i0 is column 2: here a preset time.
    const std::vector<std::string> columns{"energy", "time", "i0", "itrans"};
    // The time column holds 1.0 in each row. Taken as i0 over itrans it would give ln(1/74082) =
    // -11.2 at row 0 instead of 0.3, so the labels have to win over the format's words.
    auto s = load(
        write("dac.dat", "# NSLS_DAC scan of Cu foil\n# Energy  Time  I0  It\n" + rowsOf(columns)));
    EXPECT_EQ(s->Description.find("NSLS_DAC"), std::string::npos) << s->Description;
    EXPECT_EQ(recognised, LabelledType);
    expectMu(*s, muAt);
    EXPECT_TRUE(messages->boxes.empty()) << ::testing::PrintToString(messages->texts());
    EXPECT_TRUE(host.questions().empty());
}

TEST_F(NamedColumns, AChannelNameThatContainsAFormatsWordIsNotReadWithIt) {
    installShippedDefaults();
    // "Ca_Ka_mca1" holds the words of the shipped format for "Ka_mca" channels, whose i0 is
    // column 5; here that column is zero.
    std::string text = "# XDI/1.1\n";
    for (int c = 1; c <= 16; ++c)
        text += "# Column." + std::to_string(c) + ": " +
                (c == 1    ? "Energy"
                 : c == 16 ? "Ca_Ka_mca1"
                           : "x" + std::to_string(c)) +
                "\n";
    text += "#----\n";
    for (int k = 0; k < Rows; ++k) {
        text += number(energyAt(k));
        for (int c = 2; c <= 16; ++c)
            text += c == 5 ? " 0" : " " + number(100 + c + k);
        text += "\n";
    }
    // Asks for the type alone: load would go on to read the file with whatever type came back.
    DataType t = DetermineDataType(app, write("ca.xdi", text), SpectrumTypes());
    EXPECT_EQ(t.type, 100) << "nothing fits: the file is not guessed";
}

} // namespace
