// The absorption tables behind mu(Table, Z, E): reading the table files, the cache, the
// interpolation and the messages (on small fixture tables), and the five tables that the build
// writes, checked against an evaluation of their source data of our own.
#include "absorption.h"

#include "platform/messages.h"
#include "platform/modules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using exprcalc::LookupMu;

// The order is the table number of LookupMu: table n is read from TableFiles[n - 1].
constexpr const char *TableFiles[5] = {"Henke.Ef2", "BrCo.Ef2", "Chantler.Ef2", "XCOM.Ef2",
                                       "McMaster.Ef2"};
// Turns f2 into the coefficient that LookupMu returns: f2 * MolePerF2 / E, with E in eV.
constexpr double MolePerF2 = 4.208e7;

// The layout of the table files: two 32-bit floats per record. The tests write and read the struct
// as raw bytes, so the order and size of its members are part of the file format.
struct Record {
    float energy;
    float value;
};

// An energy of -1 marks a record as the start of a block; the value then holds the atomic number
// instead of f2.
Record Header(int z) {
    return {-1.0f, static_cast<float>(z)};
}
// Ends the last block of a file.
Record Closing() {
    // To a reader this is a header for Z = 0, which matches no element and so ends the block
    // before it.
    return {-1.0f, 0.0f};
}

// Replaces the whole file. The trailing bytes go in after the last record, so a test can leave a
// file whose length is not a multiple of the record size.
void WriteRecords(const std::string &path, const std::vector<Record> &records,
                  const std::string &trailingBytes = {}) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(records.data()),
              static_cast<std::streamsize>(records.size() * sizeof(Record)));
    out << trailingBytes;
}

// The mole coefficient on the straight line through (x1, y1) and (x2, y2) at e, worked out in
// double precision; equal energies give y1.
double MoleOnLine(double x1, double y1, double x2, double y2, double e) {
    // Two records at one energy would divide by zero, hence the separate case. Otherwise, for (10,
    // 1) and (20, 3) at 12 eV: 1 + 2 * 2 / 10 = 1.4.
    double f = x1 == x2 ? y1 : y1 + (y2 - y1) * (e - x1) / (x2 - x1);
    return f * MolePerF2 / e;
}

// The limits are passed as text because the tests compare the message character by character,
// including how the numbers are written.
std::string RangeMessage(const std::string &emin, const std::string &emax) {
    return "For this data table the energy must be within the range " + emin + "-" + emax + " eV";
}

std::string NoElementMessage(int z) {
    return "Cannot find data for element Z=" + std::to_string(z) + " in this data file";
}

// Records every message box and answers it.
class MessageLog {
public:
    // The responder refers to this object, so it must not outlive it: the destructor puts the
    // previous responder back. Answering at once also keeps a lookup that fails from waiting for a
    // user.
    MessageLog() {
        m_previous = platform::SetMessageResponder([this](const platform::MessageRequest &box) {
            m_boxes.push_back(box);
            return platform::Answer::Ok;
        });
    }
    ~MessageLog() { platform::SetMessageResponder(m_previous); }

    std::vector<std::string> texts() const {
        std::vector<std::string> result;
        for (const auto &box : m_boxes)
            result.push_back(box.text);
        return result;
    }
    const std::vector<platform::MessageRequest> &boxes() const { return m_boxes; }
    void clear() { m_boxes.clear(); }

private:
    platform::MessageResponder m_previous;
    std::vector<platform::MessageRequest> m_boxes;
};

// A directory of its own for each test, removed with its files at the end. The path ends in a
// slash, so a file name can be appended directly.
class TemporaryDirectory {
public:
    TemporaryDirectory() {
        std::string pattern = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                              "/absorption_test.XXXXXX";
        // mkdtemp replaces the X characters in the string itself. If it fails, the path stays
        // empty, which the fixture's SetUp checks.
        if (mkdtemp(pattern.data()))
            m_path = pattern + "/";
    }
    ~TemporaryDirectory() {
        if (DIR *directory = opendir(m_path.c_str())) {
            // rmdir removes only an empty directory, so the files have to go first. The entries
            // "." and ".." are tried too, but their removal fails without effect. Subdirectories
            // with content are not handled.
            while (dirent *entry = readdir(directory))
                std::remove((m_path + entry->d_name).c_str());
            closedir(directory);
        }
        rmdir(m_path.c_str());
    }
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

// Five fixture tables, each holding copper (Z = 29) on the records 10 → 1, 20 → 3, 40 → 2.
class AbsorptionTables : public testing::Test {
protected:
    void SetUp() override {
        // With an empty path the fixture files would land in the current directory, so the test
        // stops here before writing.
        ASSERT_FALSE(m_directory.path().empty());
        for (const char *file : TableFiles)
            WriteRecords(path(file), CopperTable());
        // The files must be there before this call, since it decides whether the tables count as
        // available.
        exprcalc::OpenTables(m_directory.path());
    }
    // Runs before the members are destroyed, so the tables are released while their directory
    // still exists.
    void TearDown() override { exprcalc::ReleaseTables(); }

    static std::vector<Record> CopperTable() {
        return {Header(29), {10, 1}, {20, 3}, {40, 2}, Closing()};
    }
    std::string path(const std::string &file) const { return m_directory.path() + file; }

    TemporaryDirectory m_directory;
    MessageLog m_messages;
};

TEST_F(AbsorptionTables, MuIsKnownOnlyWhenAllFiveFilesAreThere) {
    EXPECT_TRUE(exprcalc::TablesAvailable());
    for (const char *missing : TableFiles) {
        SCOPED_TRACE(missing);
        std::rename(path(missing).c_str(), path("moved").c_str());
        // Availability is settled when the tables are opened, so each change of the files needs a
        // new call before it shows.
        exprcalc::OpenTables(m_directory.path());
        EXPECT_FALSE(exprcalc::TablesAvailable());
        std::rename(path("moved").c_str(), path(missing).c_str());
    }
    exprcalc::OpenTables(m_directory.path());
    EXPECT_TRUE(exprcalc::TablesAvailable());
}

TEST_F(AbsorptionTables, InterpolatesOnTheLineThroughTheRecordsAroundTheEnergy) {
    struct Case {
        float energy;
        double expectedF2;
    };
    // The expected f2 follows from the fixture's records: at 12 eV 1 + (3 - 1) * 2 / 10 = 1.4, at
    // 25 eV 3 + (2 - 3) * 5 / 20 = 2.75.
    const Case cases[] = {
        {10, 1},             // Emin
        {12, 1.4},           // between the first two records
        {20, 3},             // on a record: the line from it to the next one
        {25, 2.75}, {40, 2}, // Emax: the line through the last two records
    };
    for (int table = 1; table <= 5; ++table)
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << "table " << table << " E=" << c.energy);
            EXPECT_NEAR(LookupMu(table, 29, c.energy), c.expectedF2 * MolePerF2 / c.energy,
                        1e-6 * c.expectedF2 * MolePerF2 / c.energy);
        }
    // Both ends of the range belong to it: neither 10 nor 40 eV may raise a message.
    EXPECT_TRUE(m_messages.boxes().empty());
}

TEST_F(AbsorptionTables, TwoRecordsAtOneEnergyGiveTheValueOfTheFirst) {
    // The last two records form a step at 20 eV. There the result must come from f2 = 3, not 5,
    // and without a division by the zero distance. At 15 eV the line from 10 to 20 gives 2 as
    // before.
    WriteRecords(path("Henke.Ef2"), {Header(29), {10, 1}, {20, 3}, {20, 5}, Closing()});
    EXPECT_FLOAT_EQ(LookupMu(1, 29, 20), static_cast<float>(3 * MolePerF2 / 20));
    EXPECT_FLOAT_EQ(LookupMu(1, 29, 15), static_cast<float>(2 * MolePerF2 / 15));
}

// The line rises by about 16.8 per eV here, so written as slope and intercept its intercept would
// be near -150000, where neighbouring 32-bit floats lie about 0.016 apart. That is far too coarse
// for an f2 of about 2 checked to one part in a million.
TEST_F(AbsorptionTables, AnEdgeAFewTenthsOfAnEVWideKeepsItsPrecision) {
    const Record below{8978.8f, 0.495545f}, above{8979.0f, 3.85305f};
    WriteRecords(path("Henke.Ef2"), {Header(29), below, above, {9005.5f, 3.83652f}, Closing()});
    for (float e : {8978.85f, 8978.9f, 8978.95f}) {
        double expected = MoleOnLine(below.energy, below.value, above.energy, above.value, e);
        EXPECT_NEAR(LookupMu(1, 29, e), expected, 1e-6 * expected) << "E=" << e;
    }
}

TEST_F(AbsorptionTables, OutsideTheRangeShowsTheRangeAndRereadsTheFileNextTime) {
    const float mu15 = LookupMu(1, 29, 15);
    EXPECT_FLOAT_EQ(mu15, static_cast<float>(2 * MolePerF2 / 15));

    // The element stays in memory: a changed file is not seen ...
    WriteRecords(path("Henke.Ef2"), {Header(29), {5, 10}, {20, 10}, {50, 20}, Closing()});
    EXPECT_EQ(LookupMu(1, 29, 15), mu15);
    // ... until a lookup outside the range releases it.
    EXPECT_EQ(LookupMu(1, 29, 41), -1.0f);
    // The new records hold f2 = 10 at both 5 and 20 eV, so the line between them is flat and 15 eV
    // gives 10.
    EXPECT_FLOAT_EQ(LookupMu(1, 29, 15), static_cast<float>(10 * MolePerF2 / 15));

    EXPECT_EQ(LookupMu(1, 29, 4.9f), -1.0f);
    // NaN compares false with both limits, so a test for "below or above" alone would let it
    // through. It has to count as outside the range.
    EXPECT_EQ(LookupMu(1, 29, std::numeric_limits<float>::quiet_NaN()), -1.0f);
    // The first message still names the old range, the two later ones that of the file read again.
    EXPECT_EQ(m_messages.texts(),
              (std::vector<std::string>{RangeMessage("10", "40"), RangeMessage("5", "50"),
                                        RangeMessage("5", "50")}));
    for (const auto &box : m_messages.boxes()) {
        EXPECT_EQ(box.caption, "Error");
        EXPECT_EQ(box.icon, platform::Icon::Exclamation);
        EXPECT_EQ(box.buttons, platform::Buttons::Ok);
        EXPECT_EQ(box.owner, nullptr);
    }
}

TEST_F(AbsorptionTables, AnElementNotInTheFileIsReportedAndNotRemembered) {
    // The copper records cover 15 eV, so only the missing element can be the cause of this
    // failure.
    EXPECT_EQ(LookupMu(3, 26, 15), -1.0f);
    EXPECT_EQ(m_messages.texts(), std::vector<std::string>{NoElementMessage(26)});

    std::vector<Record> withIron = CopperTable();
    // The closing record becomes the header of iron, so the copper block now ends at the next
    // element; the insertion below adds iron's points and a new closing record.
    withIron.back() = Header(26);
    withIron.insert(withIron.end(), {{10, 4}, {40, 4}, Closing()});
    WriteRecords(path("Chantler.Ef2"), withIron);
    // This succeeds without a new OpenTables call, so the failed search must not have been kept as
    // an answer for iron.
    EXPECT_FLOAT_EQ(LookupMu(3, 26, 20), static_cast<float>(4 * MolePerF2 / 20));
}

TEST_F(AbsorptionTables, AFileRemovedAfterLoadingIsReportedByItsLookups) {
    std::remove(path("XCOM.Ef2").c_str());
    // The answer dates from OpenTables. The file itself is needed only when an element is looked
    // up, and the failure then concerns that table alone: table 5 goes on working.
    EXPECT_TRUE(exprcalc::TablesAvailable());
    EXPECT_EQ(LookupMu(4, 29, 15), -1.0f);
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::string>{"Cannot find file '" + path("XCOM.Ef2") + "'"});
    EXPECT_GT(LookupMu(5, 29, 15), 0.0f);
}

TEST_F(AbsorptionTables, TheRecordThatEndsABlockIsNeverADataPoint) {
    std::vector<Record> manyPoints{Header(29)};
    // Each energy equals the position of its record, so the upper limit in the message tells how
    // many records can be used: 5998 of the 7000.
    for (int e = 1; e <= 7000; ++e)
        manyPoints.push_back({static_cast<float>(e), 1});
    struct Case {
        const char *name;
        std::vector<Record> records;
        std::string trailingBytes;
        const char *emin;
        const char *emax;
    };
    // Without a closing record the reader takes the last complete record for the end mark, so
    // copper's range shrinks from 10-40 to 10-20. A few bytes after it, too few for a record,
    // change nothing.
    const Case cases[] = {
        {"closing record after the last block", CopperTable(), "", "10", "40"},
        {"next element's header",
         {Header(29), {10, 1}, {20, 3}, {40, 2}, Header(30), {1, 1}},
         "",
         "10",
         "40"},
        {"no closing record: the final record is dropped",
         {Header(29), {10, 1}, {20, 3}, {40, 2}},
         "",
         "10",
         "20"},
        {"a partial record after the final one",
         {Header(29), {10, 1}, {20, 3}, {40, 2}},
         "\x01\x02\x03",
         "10",
         "20"},
        {"more records than a block keeps", manyPoints, "", "1", "5998"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteRecords(path("McMaster.Ef2"), c.records, c.trailingBytes);
        m_messages.clear();
        // An energy above every case's range makes the message reveal the limits. It also releases
        // the element, so the next round reads the rewritten file and not the copy in memory.
        EXPECT_EQ(LookupMu(5, 29, 1e6f), -1.0f);
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{RangeMessage(c.emin, c.emax)});
    }
}

TEST_F(AbsorptionTables, ElementsWithFewerThanTwoRecords) {
    // Copper has a single point, so its range is 10-10: that energy gives the point's own value,
    // with no line to draw, and 11 eV is outside. Elements 30 and 31 have a header but no point,
    // and are reported like elements that are not in the file.
    WriteRecords(path("BrCo.Ef2"), {Header(29), {10, 2}, Header(30), Header(31)});
    EXPECT_FLOAT_EQ(LookupMu(2, 29, 10), static_cast<float>(2 * MolePerF2 / 10));
    EXPECT_EQ(LookupMu(2, 29, 11), -1.0f);
    EXPECT_EQ(LookupMu(2, 30, 10), -1.0f);
    EXPECT_EQ(LookupMu(2, 31, 10), -1.0f);
    EXPECT_EQ(m_messages.texts(),
              (std::vector<std::string>{RangeMessage("10", "10"), NoElementMessage(30),
                                        NoElementMessage(31)}));
}

TEST(AbsorptionModule, FindsTheDirectoryOfItsOwnFile) {
    EXPECT_EQ(exprcalc::ModuleDirectory(), platform::ProgramDirectory());
}

// ---- The tables the build writes, against their source data ----

using Curve = std::vector<std::pair<double, double>>; // (E in eV, f2 in electrons/atom)

// f2 = F2PerEvBarn * E * sigma, with E in eV and sigma in barn/atom. The sources that give cross
// sections instead of f2 go through this factor.
constexpr double F2PerEvBarn = 1.43111e-8;
constexpr double Avogadro = 6.02214076e23;

std::string SharedAbsorptionData() {
    return std::string(ORVEN_SHARED_DATA) + "/absorption/";
}

// Reading stops at the first text that is no number: " 29 Cu" gives {29}, and a line of words
// gives an empty list.
std::vector<double> Numbers(const std::string &line) {
    std::istringstream fields(line);
    std::vector<double> numbers;
    for (double x; fields >> x;)
        numbers.push_back(x);
    return numbers;
}

// The rows of element z in a file of "#S Z Symbol" blocks.
std::vector<std::vector<double>> DabaxRows(const std::string &path, int z) {
    std::ifstream in(path);
    std::vector<std::vector<double>> rows;
    bool inBlock = false;
    for (std::string line; std::getline(in, line);) {
        // Each #S line switches the block on or off by its atomic number, so the rows of z end at
        // the next element. Other lines that start with # are skipped without ending the block.
        if (line.rfind("#S", 0) == 0)
            inBlock = Numbers(line.substr(2)).front() == z;
        else if (inBlock && !line.empty() && line[0] != '#')
            rows.push_back(Numbers(line));
    }
    return rows;
}

Curve HenkeCurve(const std::string &symbol) {
    std::ifstream in(SharedAbsorptionData() + "henke/" + symbol + ".nff");
    Curve curve;
    std::string line;
    std::getline(in, line); // column heads
    while (std::getline(in, line))
        if (auto row = Numbers(line); row.size() == 3)
            curve.push_back({row[0], row[2]});
    return curve;
}

// Photoelectric cross sections in barn/atom; energies without a cross section at the start of
// the set are not covered.
Curve BrennanCowanCurve(int z) {
    Curve curve;
    // Only zeros at the start are left out. Once a positive value has been taken the curve is no
    // longer empty, and later rows are kept even if they are zero.
    for (const auto &row : DabaxRows(ORVEN_BRENNAN_COWAN, z))
        if (!curve.empty() || row[1] > 0)
            curve.push_back({row[0], F2PerEvBarn * row[0] * row[1]});
    return curve;
}

Curve ChantlerCurve(int z) {
    char name[16];
    // The file names have at least two digits: Z = 1 is read from 01.dat, Z = 29 from 29.dat.
    std::snprintf(name, sizeof name, "%02d.dat", z);
    std::ifstream in(SharedAbsorptionData() + "chantler/fine/" + name);
    Curve curve;
    // The energies are in keV and become eV here. An empty line passes the test for # but yields
    // no numbers, so the size check drops it.
    for (std::string line; std::getline(in, line);)
        if (line[0] != '#')
            if (auto row = Numbers(line); row.size() >= 3)
                curve.push_back({row[0] * 1000, row[2]});
    return curve;
}

// Photoelectric column in cm²/g from 1 keV (XCOM's range) on.
Curve XcomCurve(int z, double atomicWeight) {
    Curve curve;
    // From cm²/g to barn/atom: times the atomic weight, divided by Avogadro's number, times 1e24
    // barn per cm². For copper 1 cm²/g is 63.546 / 6.022e23 * 1e24, about 105.5 barn/atom.
    for (const auto &row :
         DabaxRows(SharedAbsorptionData() + "xcom/XCOM_CrossSections_fisx.dat", z))
        if (double e = row[0] * 1000; e >= 1000)
            curve.push_back({e, F2PerEvBarn * e * row[4] * atomicWeight / Avogadro * 1e24});
    return curve;
}

// The quoted numbers after "key" in the element's object of the McMaster coefficient file.
std::vector<double> McMasterField(const std::string &element, const std::string &key) {
    // The value after the key is either a list in brackets or one quoted number, whichever mark
    // comes first. Searching for the key with its quotes keeps it from matching a part of a longer
    // name.
    size_t open = element.find_first_of("[\"", element.find("\"" + key + "\"") + key.size() + 2);
    size_t end = element[open] == '[' ? element.find(']', open) : element.find('"', open + 1);
    std::vector<double> values;
    // q stands on an opening quote. The inner search finds the closing quote, the outer one the
    // next opening quote, and the loop ends when that lies past the end of the value.
    for (size_t q = element.find('"', open); q < end;
         q = element.find('"', element.find('"', q + 1) + 1))
        values.push_back(std::atof(element.c_str() + q + 1));
    return values;
}

// ln σ[barn] = Σ a_i (ln E[keV])^i with a_k above K, a_l from L1, a_m from M, a_n below; times
// the L3 jump between L3 and L2 and 1.41 times that between L2 and L1. Evaluated at the
// energies of the built table, which are the tool's grid.
Curve McMasterCurve(const std::string &symbol, const std::vector<double> &energies) {
    std::ifstream in(SharedAbsorptionData() + "mcmaster/mcmaster_coefficients.json");
    std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The text is cut at the first closing brace, so the element's object must not hold another
    // object. The blanks around the colon have to match the file exactly.
    size_t start = json.find("\"" + symbol + "\" : {");
    std::string element = json.substr(start, json.find('}', start) - start);
    auto edge = [&](const char *name) { return McMasterField(element, name).at(0); };
    double k = edge("energy_k"), l1 = edge("energy_l1"), l2 = edge("energy_l2");
    double l3 = edge("energy_l3"), m = edge("energy_m"), jump = edge("ljump_3");
    Curve curve;
    for (double e : energies) {
        // An edge of 0 means that the element has none. Without an L1 edge a_l then serves for
        // everything up to K, and without an M edge a_m for everything up to L1. An energy exactly
        // on the K, L1 or M edge takes the set below that edge.
        const char *set = e > k ? "a_k" : (!l1 || e > l1) ? "a_l" : (!m || e > m) ? "a_m" : "a_n";
        std::vector<double> a = McMasterField(element, set);
        double x = std::log(e / 1000);
        double sigma = std::exp(a[0] + a[1] * x + a[2] * x * x + a[3] * x * x * x);
        // The lower limit of each interval belongs to it, the upper one does not, so no energy
        // gets both factors. Where the three L energies are 0 neither condition can hold.
        if (l3 <= e && e < l2)
            sigma *= jump;
        else if (l2 <= e && e < l1)
            sigma *= jump * 1.41;
        curve.push_back({e, F2PerEvBarn * e * sigma});
    }
    return curve;
}

// The energies of element z's records in a table file.
std::vector<double> TableEnergies(const std::string &path, int z) {
    std::ifstream in(path, std::ios::binary);
    std::vector<double> energies;
    bool inBlock = false;
    for (Record r; in.read(reinterpret_cast<char *>(&r), sizeof r);) {
        // A header with another number, or the closing record with its 0, ends the block. Marker
        // records never enter the list.
        if (r.energy == -1)
            inBlock = r.value == z;
        else if (inBlock)
            energies.push_back(r.energy);
    }
    return energies;
}

std::string BuiltTable(int table) {
    return std::string(ORVEN_BIN_DIR) + "/" + TableFiles[table - 1];
}

struct Element {
    int table;
    int z;
    const char *symbol;
    double atomicWeight; // for XCOM's cm²/g: the standard atomic weight of xraydb's elements
};

Curve SourceCurve(const Element &element) {
    switch (element.table) {
    case 1:
        return HenkeCurve(element.symbol);
    case 2:
        return BrennanCowanCurve(element.z);
    case 3:
        return ChantlerCurve(element.z);
    case 4:
        return XcomCurve(element.z, element.atomicWeight);
    default:
        // The energies come from the built table itself, so for McMaster the comparison checks the
        // values and not the choice of the grid.
        return McMasterCurve(element.symbol, TableEnergies(BuiltTable(5), element.z));
    }
}

// The mole coefficient on the line through the source points around e: the first point from
// the second on above e, or the last point, and the one before it; both as 32-bit floats, as
// a table file holds them.
double SourceMu(const Curve &curve, float e) {
    // Needs at least two points. With energies 10, 20, 40 and e = 20 the loop passes the point at
    // 20 and stops at 40, so the line runs from 20 to 40; the bound on s keeps the last pair for e
    // = 40.
    size_t s = 1;
    while (s < curve.size() - 1 && static_cast<float>(curve[s].first) <= e)
        ++s;
    // Rounding the points first matters on steep edges, where a small shift of an energy changes
    // the result noticeably. The interpolation itself then runs in double precision.
    auto f32 = [](double x) { return static_cast<double>(static_cast<float>(x)); };
    return MoleOnLine(f32(curve[s - 1].first), f32(curve[s - 1].second), f32(curve[s].first),
                      f32(curve[s].second), e);
}

std::string WholeNumber(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", x);
    return text;
}

const Element Copper[] = {
    {1, 29, "cu", 0}, {2, 29, "cu", 0}, {3, 29, "cu", 0}, {4, 29, "cu", 63.546}, {5, 29, "cu", 0}};

class BuiltTables : public testing::Test {
protected:
    void SetUp() override {
        // Missing source data or tables that were not built skip the tests instead of failing
        // them, since neither says anything about the lookup.
        if (access((SharedAbsorptionData() + "SOURCES.md").c_str(), R_OK) != 0)
            GTEST_SKIP() << "no shared absorption data at " << SharedAbsorptionData();
        for (int table = 1; table <= 5; ++table)
            if (access(BuiltTable(table).c_str(), R_OK) != 0)
                GTEST_SKIP() << BuiltTable(table) << " is missing: build the part tools";
        exprcalc::OpenTables(std::string(ORVEN_BIN_DIR) + "/");
    }
    void TearDown() override { exprcalc::ReleaseTables(); }

    void expectSourceValue(const Element &element, float e) {
        SCOPED_TRACE(testing::Message()
                     << "mu(" << element.table << "," << element.z << "," << e << ")");
        if (element.table == 2 && std::string(ORVEN_BRENNAN_COWAN).empty())
            return; // built without a Brennan-Cowan table
        Curve source = SourceCurve(element);
        // SourceMu relies on two points, so a source that was not found must end this check here.
        // The assertion leaves only this function; the caller goes on with its next case.
        ASSERT_GE(source.size(), 2u) << "no source data";
        double expected = SourceMu(source, e);
        EXPECT_NEAR(LookupMu(element.table, element.z, e), expected, 1e-5 * expected);
    }

    MessageLog m_messages;
};

TEST_F(BuiltTables, CopperAtItsKEdgeAgreesWithEverySourceSet) {
    EXPECT_TRUE(exprcalc::TablesAvailable());
    // The energies lie closely around the step, 0.1 eV below it and 0.05 eV above, and also far
    // from it on both sides, where a wrong pair of neighbours would show less.
    for (const Element &copper : Copper)
        for (float e : {8979.0f, 8978.9f, 8979.05f, 8985.0f, 9500.0f, 2000.0f, 25000.0f})
            expectSourceValue(copper, e);
    EXPECT_TRUE(m_messages.boxes().empty());
}

TEST_F(BuiltTables, OtherElementsAndEnergiesAgreeWithTheirSourceSets) {
    const struct {
        Element element;
        float energy;
    } cases[] = {
        {{1, 1, "h", 0}, 30},        {{1, 26, "fe", 0}, 7112.05f},    {{1, 47, "ag", 0}, 3400},
        {{1, 92, "u", 0}, 17166},    {{2, 3, "li", 0}, 100},          {{2, 36, "kr", 0}, 14326},
        {{2, 79, "au", 0}, 80725},   {{2, 92, "u", 0}, 200000},       {{3, 1, "h", 0}, 13.6f},
        {{3, 55, "cs", 0}, 11.4f},   {{3, 79, "au", 0}, 11919},       {{3, 92, "u", 0}, 900000},
        {{4, 8, "o", 15.999}, 1500}, {{4, 79, "au", 196.967}, 80725}, {{4, 92, "u", 238.029}, 1e7f},
        {{5, 1, "h", 0}, 1500},      {{5, 30, "zn", 0}, 1100},        {{5, 47, "ag", 0}, 3400},
        {{5, 47, "ag", 0}, 3700},    {{5, 92, "u", 0}, 115603},       {{5, 92, "u", 0}, 999999},
    };
    for (const auto &c : cases)
        expectSourceValue(c.element, c.energy);
    // A lookup that fails also shows a message, so an empty log confirms that each element was
    // found and each energy lay in its range.
    EXPECT_TRUE(m_messages.boxes().empty());
}

TEST_F(BuiltTables, EachElementSpansTheRangeOfItsSourceSet) {
    for (const Element &copper : Copper) {
        if (copper.table == 2 && std::string(ORVEN_BRENNAN_COWAN).empty())
            continue;
        SCOPED_TRACE(TableFiles[copper.table - 1]);
        Curve source = SourceCurve(copper);
        // The table holds 32-bit floats, so its limits are the rounded energies of the source.
        float emin = static_cast<float>(source.front().first);
        float emax = static_cast<float>(source.back().first);
        expectSourceValue(copper, emin);
        expectSourceValue(copper, emax);
        m_messages.clear();
        // nextafter gives the largest float below the lower limit, so this shows that the range
        // ends exactly there: emin itself was accepted above.
        EXPECT_EQ(LookupMu(copper.table, 29, std::nextafter(emin, 0.0f)), -1.0f);
        EXPECT_EQ(m_messages.texts(),
                  std::vector<std::string>{RangeMessage(WholeNumber(emin), WholeNumber(emax))});
    }
}

TEST_F(BuiltTables, ElementsASetDoesNotCoverAreLeftOut) {
    std::vector<std::pair<int, int>> uncovered{{5, 84}, {5, 85}, {5, 87},
                                               {5, 88}, {5, 89}, {5, 91}};
    // The first two elements are missing from table 2 only if it was built from a source file.
    // Without one the whole table is empty, which AbsorptionTool tests on its own.
    if (!std::string(ORVEN_BRENNAN_COWAN).empty())
        uncovered.insert(uncovered.end(), {{2, 1}, {2, 2}});
    for (auto [table, z] : uncovered) {
        m_messages.clear();
        EXPECT_EQ(LookupMu(table, z, 10000), -1.0f);
        EXPECT_EQ(m_messages.texts(), std::vector<std::string>{NoElementMessage(z)});
    }
}

TEST(AbsorptionTool, WithoutABrennanCowanFileOnlyThatTableIsEmpty) {
    if (std::string(ORVEN_PYTHON3).empty())
        GTEST_SKIP() << "the part tools is not built";
    TemporaryDirectory output;
    // The tool gets only the output directory and no Brennan-Cowan file. The quotes keep paths
    // with blanks together in the shell.
    std::string command = "'" + std::string(ORVEN_PYTHON3) + "' '" + ORVEN_SOURCE_DIR +
                          "/tools/absorption/make_tables.py' '" + output.path() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    exprcalc::OpenTables(output.path());
    MessageLog messages;
    // The file of table 2 has to exist even though it covers no element, because one missing file
    // would make all tables unavailable.
    EXPECT_TRUE(exprcalc::TablesAvailable());
    EXPECT_EQ(LookupMu(2, 29, 8979), -1.0f);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{NoElementMessage(29)});
    for (int table : {1, 3, 4, 5})
        EXPECT_GT(LookupMu(table, 29, 8979), 0.0f) << "table " << table;
    // Release the tables before output goes out of scope and deletes their files.
    exprcalc::ReleaseTables();
}

} // namespace
