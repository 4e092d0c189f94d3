// The reader's rules, one small file per rule: title lines, separators, order, currents and the
// "Wrong data" answers, line ends, long lines and long files, user formats, FEFF files, and
// the edge and ranges every reading ends with.
#include "reading_support.h"

#include "spectra/edgesearch.h"

#include <cmath>
#include <sstream>

using namespace orven;
using namespace reading_test;

namespace {

// The three texts are compared in full, so rewording a message in the reader breaks these tests.
// WrongFormat also serves as the start of a longer message, the one that adds the row limit.
constexpr const char *WrongFormat = "Wrong data file format";
constexpr const char *TooManyColumns = "Too many columns (>52). I'll skip the rest";
constexpr const char *FormulaTrouble = "Cannot calculate formula(s) for this file format";

// The rows fill this struct by position, so a new field belongs at the end with a default, or the
// existing rows shift. Energies and mu are what the reading must give after sorting and dropping
// rows, not what the file lists.
struct BuiltInCase {
    const char *name;
    std::string file;
    // 102 reads energy and mu straight from two columns; 107 reads energy, i0 and i1 and computes
    // mu from the currents.
    int16_t type;
    std::vector<double> energies; ///< empty: the reading fails and leaves the placeholder
    // The test loops over this list, so it must not be longer than energies, and a shorter one
    // leaves points unchecked.
    std::vector<double> mu;
    std::vector<std::string> messages;
    // An empty list is a claim too: the reader must not have asked anything, as when a last
    // transmission row with i1 = 0 is dropped silently.
    std::vector<std::string> questions;
    // 1 gives mu = ln(i0/i1) and 2 gives mu = i1/i0. Currents of 100 and 50 give ln 2 in mode 1,
    // and 100 and 5 give 0.05 in mode 2, where i1 = 0 is a valid reading of zero.
    int16_t modeTF = 1;
    // Matters just for files with a bad current before the last row; the host gives this same
    // answer whenever it is asked.
    WrongDataAnswer answer = WrongDataAnswer::SkipSpectrum;
};

// Failures come in two kinds. Text among the rows, or no usable row at all, gives the WrongFormat
// message without a question. A bad current in the middle gives a question, and the answer
// decides. SkipPoint drops that row; SkipSpectrum leaves the placeholder without a message;
// SetEndHere keeps the rows before it, and at least two must remain. So an end set on row 2 leaves
// one row and fails, while an end on row 3 keeps 8979 and 8980.
const BuiltInCase BuiltInCases[] = {
    {"OneTitleLineIsSkipped",
     "Cu foil, E and mu\n8979 0.1\n8980 0.2\n",
     102,
     {8979, 8980},
     {0.1, 0.2},
     {},
     {}},
    {"SeveralTitleLinesAreSkipped",
     "Cu foil\nE mu\n8979 0.1\n8980 0.2\n",
     102,
     {8979, 8980},
     {0.1, 0.2},
     {},
     {}},
    {"TextAfterTheFirstRowIsRefused", "8979 0.1\nend\n8980 0.2\n", 102, {}, {}, {WrongFormat}, {}},
    {"CommasSpacesAndTabsSeparateInAnyMix",
     "8979,0.1\n8980\t 0.2\n8981 ,\t, 0.3\n8982,,0.4\n",
     102,
     {8979, 8980, 8981, 8982},
     {0.1, 0.2, 0.3, 0.4},
     {},
     {}},
    {"RowsAreSortedAndARepeatedEnergyKeepsTheFirstRow",
     "8981 0.3\n8980 0.2\n8980 0.9\n8979 0.1\n",
     102,
     {8979, 8980, 8981},
     {0.1, 0.2, 0.3},
     {},
     {}},
    {"ALineWithOneNumberHasMuZero", "8979\n8980 0.2\n", 102, {8979, 8980}, {0, 0.2}, {}, {}},
    {"FurtherNumericColumnsAreIgnored",
     "8979 0.1 7 8\n8980 0.2 7 8\n",
     102,
     {8979, 8980},
     {0.1, 0.2},
     {},
     {}},
    {"FortranNumbersWithoutLeadingZero",
     "  .8979E+04  .1E+00\n  .8980E+04  .2E+00\n",
     102,
     {8979, 8980},
     {0.1, 0.2},
     {},
     {}},
    {"BlankLinesAreNoRows",
     "\n8979 0.1\n\n   \n8980 0.2\n\n",
     102,
     {8979, 8980},
     {0.1, 0.2},
     {},
     {}},
    {"CtrlZEndsTheText", "8979 0.1\n8980 0.2\n\x1a\n", 102, {8979, 8980}, {0.1, 0.2}, {}, {}},
    {"AnEmptyFileFails", "", 102, {}, {}, {WrongFormat}, {}},
    {"OnlyATitleFails", "E mu\n", 102, {}, {}, {WrongFormat}, {}},
    {"ADataLineOfAnyLengthIsRead",
     "8979 0.1" + std::string(3000, ' ') + "5\n8980 0.2\n",
     102,
     {8979, 8980},
     {0.1, 0.2},
     {},
     {}},
    {"ALongTitleLineIsStillATitle",
     std::string(300, 'x') + "\n8979 0.1\n8980 0.2\n",
     102,
     {8979, 8980},
     {0.1, 0.2},
     {},
     {}},
    {"TransmissionLastRowWithZeroI1IsRemovedSilently",
     "8979 100 50\n8980 100 40\n8981 100 0\n",
     107,
     {8979, 8980},
     {std::log(2.0), std::log(2.5)},
     {},
     {}},
    {"FluorescenceAcceptsZeroI1",
     "8979 100 5\n8980 100 0\n8981 100 7\n",
     107,
     {8979, 8980, 8981},
     {0.05, 0, 0.07},
     {},
     {},
     2},
    {"SkipThisPoint",
     "8979 100 50\n8980 100 0\n8981 100 25\n",
     107,
     {8979, 8981},
     {std::log(2.0), std::log(4.0)},
     {},
     {"zero or negative current i1 \nat the energy 8980.000"},
     1,
     WrongDataAnswer::SkipPoint},
    {"SetTheSpectrumEndOnTheSecondRowLeavesTooLittle",
     "8979 100 50\n8980 100 0\n8981 100 25\n8982 100 20\n",
     107,
     {},
     {},
     {},
     {"zero or negative current i1 \nat the energy 8980.000"},
     1,
     WrongDataAnswer::SetEndHere},
    {"SetTheSpectrumEndOnTheThirdRowKeepsTwo",
     "8979 100 50\n8980 100 40\n8981 0 25\n8982 100 20\n",
     107,
     {8979, 8980},
     {std::log(2.0), std::log(2.5)},
     {},
     {"zero or negative current i0 in\nat the energy 8981.000"},
     1,
     WrongDataAnswer::SetEndHere},
    {"SkipThisSpectrum",
     "8979 100 50\n8980.25 0 -1\n8981 100 25\n",
     107,
     {},
     {},
     {},
     {"zero or negative currents i0 and i1 in\nat the energy 8980.250"}},
    {"FluorescenceStillRefusesZeroI0",
     "8979 100 5\n8980 0 6\n8981 100 7\n",
     107,
     {},
     {},
     {},
     {"zero or negative current i0 in\nat the energy 8980.000"},
     2},
    {"TransmittedAboveIncidentGivesNegativeMu",
     "8979 100 200\n8980 100 400\n",
     107,
     {8979, 8980},
     {std::log(0.5), std::log(0.25)},
     {},
     {}},
    {"TheOnlyRowGoneForItsCurrentsLeavesNothing",
     "# a\n# b\n8979 0 5\n",
     107,
     {},
     {},
     {WrongFormat},
     {}},
    {"AMissingCurrentReadsAsZero",
     "8979 100 50\n8980 100\n8981 100 25\n",
     107,
     {},
     {},
     {},
     {"zero or negative current i1 \nat the energy 8980.000"}},
};

// ReadingTest supplies the files, the host and the recorded messages; WithParamInterface adds
// GetParam.
class BuiltInFormats : public ReadingTest, public ::testing::WithParamInterface<BuiltInCase> {};

TEST_P(BuiltInFormats, ReadAsTheRulesSay) {
    const BuiltInCase &c = GetParam();
    // The answer is fixed when the host is built, so the host has to be replaced before the
    // reading starts.
    host = FixedAnswerHost(c.answer);
    auto s = read(write("data.dat", c.file), c.type, c.modeTF);
    // Messages and questions are compared ahead of the early return below, so that failing files
    // are held to them as well.
    EXPECT_EQ(messages->texts(), c.messages);
    EXPECT_EQ(host.questions(), c.questions);
    if (c.energies.empty()) {
        EXPECT_TRUE(IsPlaceholder(*s));
        return;
    }
    // LastIndex is the index of the last point, one less than the count. The assertion stops the
    // test here on a mismatch, before the loops below index points that may not exist.
    ASSERT_EQ(s->LastIndex, static_cast<int>(c.energies.size()) - 1);
    // Right after a reading the three energy arrays must agree; no shift or other change may have
    // been applied to any of them yet.
    EXPECT_EQ(Points(*s->EnergyRaw, s->LastIndex), c.energies);
    EXPECT_EQ(Points(*s->InitialEnergy, s->LastIndex), c.energies);
    EXPECT_EQ(Points(*s->Energy, s->LastIndex), c.energies);
    for (size_t i = 0; i < c.mu.size(); ++i)
        EXPECT_NEAR((*s->InitialMu)[i], c.mu[i], 1e-12) << "point " << i;
    // The conditionals here and below know just 102 and 107. A table row with another type needs
    // its own format name and description added.
    EXPECT_EQ(s->Format, c.type == 102 ? "Edge" : "CurrentsGeneral");
    EXPECT_EQ(s->Description,
              c.type == 102 ? "File format: E,mu; energy = Col1, mu = Col2"
              : c.modeTF == 1
                  ? "File format: Three-column file: E,i0,i1; energy = Col1, mu = ln(Col2/Col3)"
                  : "File format: Three-column file: E,i0,i1; energy = Col1, mu = Col3/Col2");
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Reader, BuiltInFormats, ::testing::ValuesIn(BuiltInCases),
                         [](const auto &info) { return std::string(info.param.name); });

class Reader : public ReadingTest {};

// The LF file is the yardstick and the other two are compared with it. The currents are checked as
// well as mu, because a stray carriage return would be most likely to spoil the last column, i1.
TEST_F(Reader, LineEndsOfEveryKindGiveTheSameSpectrum) {
    auto lf = read(write("lf.dat", "E i0 i1\n8979 100 50\n8980 100 40\n8981 100 30\n"), 107);
    auto crlf =
        read(write("crlf.dat", "E i0 i1\r\n8979 100 50\r\n8980 100 40\r\n8981 100 30\r\n"), 107);
    // This file holds no line feed at all, so a reader that split at line feeds alone would see
    // one single line.
    auto cr = read(write("cr.dat", "E i0 i1\r8979 100 50\r8980 100 40\r8981 100 30\r"), 107);
    EXPECT_TRUE(messages->boxes.empty());
    for (const auto *s : {crlf.get(), cr.get()}) {
        ASSERT_EQ(s->LastIndex, 2);
        EXPECT_EQ(Points(*s->EnergyRaw, 2), Points(*lf->EnergyRaw, 2));
        EXPECT_EQ(Points(*s->InitialMu, 2), Points(*lf->InitialMu, 2));
        EXPECT_EQ(Points(*s->I0, 2), Points(*lf->I0, 2));
        EXPECT_EQ(Points(*s->I1, 2), Points(*lf->I1, 2));
    }
}

// Writes count rows in steps of 0.5 eV from 5000 eV. Descending turns the energies round but not
// mu, which follows the line number: Rows(3, true) gives 5001, 5000.5, 5000 with mu 0, 0.001,
// 0.002. These numbers fit the stream's default six digits; finer steps would be rounded and could
// yield repeated energies.
std::string Rows(int count, bool descending = false) {
    std::ostringstream text;
    for (int i = 0; i < count; ++i)
        text << 5000 + (descending ? count - 1 - i : i) * 0.5 << " " << 0.001 * i << "\n";
    return text.str();
}

TEST_F(Reader, AFileOfAsManyRowsAsACurveHoldsIsRead) {
    auto s = read(write("full.dat", Rows(CurveSize)), 102);
    EXPECT_TRUE(messages->boxes.empty());
    EXPECT_EQ(s->LastIndex, MaxPointIndex);
    EXPECT_EQ((*s->EnergyRaw)[MaxPointIndex], 5000 + MaxPointIndex * 0.5);
}

TEST_F(Reader, AFileOfMoreRowsThanACurveHoldsIsRefused) {
    // Also when its rows come in descending order, so that stopping early would keep the
    // wrong end of the spectrum.
    for (bool descending : {false, true}) {
        // One row above the limit is enough for refusal; the reader does not cut the file down to
        // the rows that fit.
        auto s = read(write("long.dat", Rows(CurveSize + 1, descending)), 102);
        EXPECT_EQ(messages->texts(),
                  std::vector<std::string>{std::string(WrongFormat) + " (more than 4001 rows)"});
        EXPECT_TRUE(IsPlaceholder(*s));
        // The recorder keeps its boxes between readings, so without this the second pass would
        // find two messages.
        messages->boxes.clear();
    }
}

// The file is not written on purpose. A file that cannot be opened gives the same message and
// placeholder as one with unreadable content.
TEST_F(Reader, AMissingFileFails) {
    auto s = read(path("nowhere.dat"), 107);
    EXPECT_EQ(messages->texts(), std::vector<std::string>{WrongFormat});
    EXPECT_TRUE(IsPlaceholder(*s));
}

TEST_F(Reader, MessagesAreOwnedByTheHostsWindow) {
    // A made-up handle that is merely compared; no window stands behind it, so nothing in this
    // test may use it as one.
    auto owner = reinterpret_cast<Window>(0x1234);
    host = FixedAnswerHost(WrongDataAnswer::SkipSpectrum, owner);
    // Text between two rows makes the reader show its message; the spectrum itself is of no
    // interest here.
    read(write("bad.dat", "8979 1\nno number\n8980 2\n"), 102);
    ASSERT_EQ(messages->boxes.size(), 1u);
    EXPECT_EQ(messages->boxes[0].owner, owner);
    EXPECT_EQ(messages->boxes[0].caption, "Error");
    EXPECT_EQ(messages->boxes[0].icon, platform::Icon::Exclamation);
}

// Two passes, spaces first and commas second, and tabs are not merged afterwards. "1, 2" becomes
// "1,", tab, "2" and then 1, tab, tab, 2, which leaves an empty column between. In "1 , ,2" two
// single spaces and two single commas give four tabs. Merging them would move the column numbers
// that formulas refer to.
TEST(SplitLineToTabs, RunsOfSpacesThenRunsOfCommasBecomeOneTab) {
    EXPECT_EQ(SplitLineToTabs("1   2,3,,,4"), "1\t2\t3\t4");
    EXPECT_EQ(SplitLineToTabs("1, 2"), "1\t\t2");
    EXPECT_EQ(SplitLineToTabs("a\t\tb"), "a\t\tb");
    EXPECT_EQ(SplitLineToTabs("1 , ,2"), "1\t\t\t\t2");
}

// The busy cursor is on while the file is read and off afterwards.
class BusyRecorder : public ReaderHost {
public:
    WrongDataAnswer askWrongData(const std::string &) override {
        return WrongDataAnswer::SkipSpectrum;
    }
    void setBusy(bool on) override { changes.push_back(on); }
    // Keeps the calls in order, so that a missing, doubled or reversed call shows up and not just
    // a wrong final state.
    std::vector<bool> changes;
};

TEST_F(Reader, TheCursorIsBusyWhileReading) {
    BusyRecorder busy;
    auto s = NewSpectrumFor(app, write("a.dat", "8979 1\n8980 2\n"), 102);
    // Calls ReadSpectrum directly in order to pass the recording host in place of the fixture's
    // own.
    ReadSpectrum(ReadContextOf(app, busy), *s);
    EXPECT_EQ(busy.changes, (std::vector<bool>{true, false}));
}

// ---- user formats

class UserFormats : public ReadingTest {
protected:
    // Stores the format as the sole entry of the formats file, which type 112 then picks up.
    // Column and mode are set between creating and reading the spectrum, because the reading uses
    // both to choose i1 and to compute mu. A column of '0' means that none was chosen.
    std::unique_ptr<Spectrum> readWith(const std::string &format, const std::string &file,
                                       char column = '0', int16_t modeTF = 1) {
        writeFormats({format});
        auto s = NewSpectrumFor(app, write("data.dat", file), 112);
        s->SeparateColumn = column;
        s->Params.ModeTF = modeTF;
        ReadSpectrum(ReadContextOf(app, host), *s);
        return s;
    }
};

struct HeaderCase {
    const char *name;
    // Kind says how header is understood: "1" as a number of lines, "2" as the beginning of the
    // leading lines, "3" as a text whose last occurrence closes the header. Both are strings
    // because they go into the format text.
    std::string kind, header;
    std::string file;
    std::string headerText; ///< the header the spectrum keeps
};

// The files end their lines with LF, yet the kept header has CR LF. In the third case the first
// "---" does not end the header: the search goes on to the last one, so "note" belongs to it. In
// the fourth, 1500 characters are split into 1023 and 477, which uses up the count of two.
const HeaderCase HeaderCases[] = {
    {"FixedLineCount", "1", "2", "run 12\nE i0 i1\n8979 100 50\n8980 100 40\n",
     "run 12\r\nE i0 i1\r\n"},
    {"LeadingLinesBeginningWithAText", "2", "#", "# run 12\n#E i0 i1\n8979 100 50\n8980 100 40\n",
     "# run 12\r\n#E i0 i1\r\n"},
    {"UpToTheLastLineContainingAText", "3", "---",
     "run\n---\nnote\n---\n8979 100 50\n8980 100 40\n", "run\r\n---\r\nnote\r\n---\r\n"},
    // One read takes 1023 bytes: a longer line arrives as two lines, and a header counted in
    // lines counts both, as the type recognition does.
    {"ALineOf1500CharactersIsTwoLines", "1", "2",
     std::string(1500, 'h') + "\n8979 100 50\n8980 100 40\n",
     std::string(1023, 'h') + "\r\n" + std::string(477, 'h') + "\r\n"},
};

class UserFormatHeaders : public UserFormats, public ::testing::WithParamInterface<HeaderCase> {};

// Besides the header text, the rows are checked, since a header taken one line too long or too
// short would lose a row or meet text.
TEST_P(UserFormatHeaders, AreKeptWithTheirLineEnds) {
    const HeaderCase &c = GetParam();
    auto s =
        readWith(SimpleFormat("Beamline", c.kind, c.header, "x", "Col1", "Col2", "Col3"), c.file);
    EXPECT_TRUE(messages->boxes.empty()) << ::testing::PrintToString(messages->texts());
    EXPECT_EQ(s->HeaderText, c.headerText);
    ASSERT_EQ(s->LastIndex, 1);
    EXPECT_EQ(Points(*s->EnergyRaw, 1), (std::vector<double>{8979, 8980}));
    EXPECT_NEAR((*s->InitialMu)[0], std::log(2.0), 1e-12);
    EXPECT_EQ(s->Description, "File format: Beamline; energy = Col1, mu = ln(Col2/Col3)");
}

INSTANTIATE_TEST_SUITE_P(Reader, UserFormatHeaders, ::testing::ValuesIn(HeaderCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Traced for the first row: 7979 + 1000 = 8979, 50 * 2 = 100 and 30 + 20 = 50. Column 1 is just a
// counter, which shows that the energy need not come from the first column.
TEST_F(UserFormats, FormulasComputeTheEnergyAndTheCurrents) {
    auto s = readWith(SimpleFormat("Sums", "2", "#", "x", "Col2+1000", "Col3*2", "Col4+Col5"),
                      "# header\n1 7979 50 30 20\n2 7980 50 60 40\n");
    EXPECT_TRUE(messages->boxes.empty());
    ASSERT_EQ(s->LastIndex, 1);
    EXPECT_EQ(Points(*s->EnergyRaw, 1), (std::vector<double>{8979, 8980}));
    EXPECT_EQ(Points(*s->I0, 1), (std::vector<double>{100, 100}));
    EXPECT_EQ(Points(*s->I1, 1), (std::vector<double>{50, 100}));
    // A user format is kept as its whole text, unlike the built-in types, which keep a short name.
    // A later reading can thus do without the formats file.
    EXPECT_EQ(s->Format, SimpleFormat("Sums", "2", "#", "x", "Col2+1000", "Col3*2", "Col4+Col5"));
}

// The "3" in the format marks the energy column as keV, so 8.9795 becomes 8979.5. The tolerance is
// there because such decimals are not exact in binary.
TEST_F(UserFormats, EnergyInKeVIsConvertedToEV) {
    auto s = readWith(SimpleFormat("keV", "2", "#", "x", "Col1", "Col2", "Col3", "3"),
                      "# E/keV\n8.979 100 50\n8.9795 100 40\n");
    EXPECT_TRUE(messages->boxes.empty());
    ASSERT_EQ(s->LastIndex, 1);
    EXPECT_NEAR((*s->EnergyRaw)[0], 8979, 1e-9);
    EXPECT_NEAR((*s->EnergyRaw)[1], 8979.5, 1e-9);
}

TEST_F(UserFormats, SixtyColumnsGiveOneMessageAndTheColumnsAfter52AreIgnored) {
    std::string file = "# wide\n";
    for (int row = 0; row < 3; ++row) {
        file += std::to_string(8979 + row);
        // Each value tells its place: column 52 of row 0 holds 520 and of row 2 holds 522, so a
        // column shifted by one would show. Columns 53 to 60 are too many in each of the three
        // rows, yet the message must come once.
        for (int col = 2; col <= 60; ++col)
            file += " " + std::to_string(col * 10 + row);
        file += "\n";
    }
    // Column 52 is the letter z; the line is too short to be cut anywhere.
    auto s = readWith(SimpleFormat("Wide", "2", "#", "x", "Col1", "Col52", "Col2"), file);
    EXPECT_EQ(messages->texts(), std::vector<std::string>{TooManyColumns});
    ASSERT_EQ(s->LastIndex, 2);
    EXPECT_EQ(Points(*s->I0, 2), (std::vector<double>{520, 521, 522}));
}

// A trailer line after the last row closes the data without a message. The built-in types are
// stricter: text after the first row is refused there.
TEST_F(UserFormats, TextNearTheEndOfTheFileEndsTheRows) {
    auto s = readWith(SimpleFormat("Trailer", "2", "#", "x", "Col1", "Col2", "Col3"),
                      "# h\n8979 100 50\n8980 100 40\nend of scan\n");
    EXPECT_TRUE(messages->boxes.empty());
    EXPECT_EQ(s->LastIndex, 1);
}

TEST_F(UserFormats, TextFarFromTheEndIsRefused) {
    std::string rows;
    // Twenty good rows after the text put it too far from the end to pass as a trailer; ending the
    // rows there would silently lose most of the spectrum.
    for (int i = 0; i < 20; ++i)
        rows += std::to_string(8981 + i) + " 100 40\n";
    auto s = readWith(SimpleFormat("Trailer", "2", "#", "x", "Col1", "Col2", "Col3"),
                      "# h\n8979 100 50\nnot a row\n" + rows);
    EXPECT_EQ(messages->texts(), std::vector<std::string>{WrongFormat});
    EXPECT_TRUE(IsPlaceholder(*s));
}

TEST_F(UserFormats, ARowWhoseColumnsRunPastCharacter1023IsRefusedWithItsLine) {
    std::string longRow = "8980 100 40" + std::string(1500, ' ') + "1\n";
    auto s = readWith(SimpleFormat("Long", "2", "#", "x", "Col1", "Col2", "Col3"),
                      "# h\n8979 100 50\n" + longRow + "8981 100 30\n");
    EXPECT_EQ(messages->texts(),
              std::vector<std::string>{
                  "Wrong data file format:\nthe columns of line 3 run past character 1023"});
    EXPECT_TRUE(IsPlaceholder(*s));
}

TEST_F(UserFormats, ALongLineWhoseColumnsFitIsRead) {
    // 52 columns within the first 1023 characters, then a long rest that the format ignores.
    std::string row = "8980 100 40";
    // Columns 4 to 52 add 98 characters to the first 11, so the allowed columns end at character
    // 109, well inside the first read. The 9 that follows is column 53 and brings up the column
    // message; what lies past character 1023 is then of no concern.
    for (int col = 4; col <= 52; ++col)
        row += " 7";
    std::string longRow = row + " 9" + std::string(2000, ' ') + "1\n";
    auto s = readWith(SimpleFormat("Long", "2", "#", "x", "Col1", "Col2", "Col3"),
                      "# h\n8979 101 50\n" + longRow);
    EXPECT_EQ(messages->texts(), std::vector<std::string>{TooManyColumns});
    ASSERT_EQ(s->LastIndex, 1);
    EXPECT_EQ(Points(*s->I1, 1), (std::vector<double>{50, 40}));
}

// The first row gives 100/2 = 50, but the second divides by zero. One such row fails the whole
// spectrum; it is not dropped like a point with a bad current.
TEST_F(UserFormats, AFormulaThatCannotBeCalculatedFails) {
    auto s = readWith(SimpleFormat("Ratio", "2", "#", "x", "Col1", "Col2/Col3", "Col4"),
                      "# h\n8979 100 2 50\n8980 100 0 40\n");
    EXPECT_EQ(messages->texts(), std::vector<std::string>{FormulaTrouble});
    EXPECT_TRUE(IsPlaceholder(*s));
}

// Neither a text that is no format nor one with the unfinished formula "Col1+" can be used. Both
// give WrongFormat; FormulaTrouble is for formulas that can be read but fail on the numbers.
TEST_F(UserFormats, AnUnreadableFormatFails) {
    for (const std::string &format :
         {std::string("none"), SimpleFormat("Bad", "2", "#", "x", "Col1+", "Col2", "Col3")}) {
        auto s = readWith(format, "# h\n8979 100 50\n8980 100 40\n");
        EXPECT_EQ(messages->texts(), std::vector<std::string>{WrongFormat});
        EXPECT_TRUE(IsPlaceholder(*s));
        messages->boxes.clear();
    }
}

// The two formats swap the current columns, so i0 of the first point tells which was used: 100 for
// the first, 50 for the second. Type 113 stands for the second entry of the file, hence the order
// in writeFormats matters.
TEST_F(UserFormats, TheFormatOfTheTypeComesFromFormatsIniUnlessTheSpectrumHoldsOne) {
    std::string first = SimpleFormat("First", "2", "#", "x", "Col1", "Col2", "Col3");
    std::string second = SimpleFormat("Second", "2", "#", "x", "Col1", "Col3", "Col2");
    writeFormats({first, second});
    std::string file = write("data.dat", "# h\n8979 100 50\n8980 100 40\n");
    auto byType = NewSpectrumFor(app, file, 113);
    ReadSpectrum(ReadContextOf(app, host), *byType);
    EXPECT_EQ(byType->Format, second);
    EXPECT_EQ((*byType->I0)[0], 50);

    auto stored = NewSpectrumFor(app, file, 113);
    // Set before the reading, a stored format wins over the one the type points to. Otherwise
    // editing the formats file would change how an existing spectrum is read.
    stored->Format = first;
    ReadSpectrum(ReadContextOf(app, host), *stored);
    EXPECT_EQ(stored->Description, "File format: First; energy = Col1, mu = ln(Col2/Col3)");
    EXPECT_EQ((*stored->I0)[0], 100);
    EXPECT_TRUE(messages->boxes.empty());
}

// "_Col3Col5" offers columns 3 to 5 as separate i1 channels, and SeparateColumn picks one by
// letter, A being column 1. With 'D' the second row gives 21/100 = 0.21 in mode 2. The description
// names the chosen column so that spectra from one file can be told apart.
TEST_F(UserFormats, ASeparateColumnSpectrumTakesItsColumnAsI1) {
    std::string format = SimpleFormat("Channels", "2", "#", "x", "Col1", "Col2", "_Col3Col5");
    std::string file = "# h\n8979 100 10 20 30\n8980 100 11 21 31\n";
    auto fourth = readWith(format, file, 'D', 2);
    EXPECT_EQ(fourth->Description,
              "File format: Channels, column 4; energy = Col1, mu = Col4/Col2");
    EXPECT_EQ(Points(*fourth->I1, 1), (std::vector<double>{20, 21}));
    EXPECT_NEAR((*fourth->InitialMu)[1], 0.21, 1e-12);
    // A spectrum made without a column (from the command line) takes the first.
    auto plain = readWith(format, file, '0', 2);
    // The reader writes its choice back into the spectrum, so the '0' is replaced by the column
    // really used.
    EXPECT_EQ(plain->SeparateColumn, 'C');
    EXPECT_EQ(plain->Description, "File format: Channels, column 3; energy = Col1, mu = Col3/Col2");
    EXPECT_EQ(Points(*plain->I1, 1), (std::vector<double>{10, 11}));
    EXPECT_TRUE(messages->boxes.empty());
}

// The doubled column 4 gives 2, 4, 10. The derivative is the difference to the previous point over
// the energy step: (4 - 2)/2 = 1 and (10 - 4)/1 = 6. The first point has no predecessor and takes
// the value of the second. The uneven steps would expose a plain difference.
TEST_F(UserFormats, AReferenceFormulaGivesTheReferenceCurveAndItsDerivative) {
    auto s = readWith(SimpleFormat("Ref", "2", "#", "x", "Col1", "Col2", "Col3", "0", "Col4*2"),
                      "# h\n8979 100 50 1\n8981 100 40 2\n8982 100 30 5\n");
    EXPECT_TRUE(messages->boxes.empty());
    ASSERT_TRUE(s->HasReference);
    ASSERT_TRUE(s->RefCurve && s->RefCurveDer);
    EXPECT_EQ(Points(*s->RefCurve, 2), (std::vector<double>{2, 4, 10}));
    EXPECT_EQ(Points(*s->RefCurveDer, 2), (std::vector<double>{1, 1, 6}));
}

// The format has a reference formula but the file has no rows. HasReference must stay false, or
// callers would look for curves that a failed reading did not fill.
TEST_F(UserFormats, AFailedReadingHasNoReference) {
    auto s =
        readWith(SimpleFormat("Ref", "2", "#", "x", "Col1", "Col2", "Col3", "0", "Col4"), "# h\n");
    EXPECT_FALSE(s->HasReference);
    EXPECT_TRUE(IsPlaceholder(*s));
}

// ---- FEFF xmu.dat

class FeffFiles : public ReadingTest {
protected:
    static std::string feff(const std::string &marker, int headerLines) {
        std::string text;
        for (int i = 1; i < headerLines; ++i)
            text += "# path " + std::to_string(i) + "\n";
        text += "#  omega    e    k    mu    " + marker + "\n";
        text += "  8979.0  -1.0  0.0  0.10  0.2  0.0\n";
        text += "  8981.0   1.0  0.5  0.30  0.2  0.1 extra\n";
        return text;
    }
};

TEST_F(FeffFiles, TheDefaultMarkerEndsTheHeaderAndTheFourthColumnIsMu) {
    auto s = read(write("xmu.dat", feff("mu0, chi @#", 5)), 104);
    EXPECT_TRUE(messages->boxes.empty());
    ASSERT_EQ(s->LastIndex, 1);
    EXPECT_EQ(Points(*s->EnergyRaw, 1), (std::vector<double>{8979, 8981}));
    EXPECT_EQ(Points(*s->InitialMu, 1), (std::vector<double>{0.1, 0.3}));
    EXPECT_EQ(s->Format, "FEFFxmu_dat");
    EXPECT_EQ(s->Description, "File format: FEFF xmu.dat; energy = Col1, mu = Col4");
}

TEST_F(FeffFiles, TheMarkerOfTheSettingsFileIsUsed) {
    // Written before the reading, which takes its marker from here. The runs of spaces must be the
    // same here and in the file made below.
    write("orven.ini", "[FEFF]\r\nUniqueFEFF xmu.dat word=mu0     chi     @#\r\n");
    auto s = read(write("xmu.dat", feff("mu0     chi     @#", 3)), 104);
    EXPECT_TRUE(messages->boxes.empty());
    EXPECT_EQ(s->LastIndex, 1);
}

TEST_F(FeffFiles, FilesThatDoNotFitAreRefused) {
    std::string shortRow = feff("mu0, chi @#", 2) + "  8983.0  3.0  0.9  0.5\n";
    for (const std::string &file : {feff("other marker", 5), feff("mu0, chi @#", 501), shortRow}) {
        auto s = read(write("xmu.dat", file), 104);
        EXPECT_EQ(messages->texts(), std::vector<std::string>{WrongFormat});
        EXPECT_TRUE(IsPlaceholder(*s));
        messages->boxes.clear();
    }
}

// ---- the edge and the automatic ranges

// 301 points 8900 … 9200 eV: a falling pre-edge down to 8979 eV, the edge at 8980 eV and a
// white line peaking at 8990 eV.
std::string EdgeSpectrum() {
    std::ostringstream text;
    // The default six digits would round mu near the white line, and the derivative compared later
    // is a difference of neighbouring values.
    text.precision(12);
    for (int i = 0; i <= 300; ++i) {
        double e = 8900 + i;
        // Point i lies at 8900 + i eV. Mu falls from 0.08 to 0.001 at point 79, jumps to about
        // 1.003 at point 80 and peaks at 1.5 at point 90.
        double mu =
            e < 8980 ? 0.001 * (8980 - e) : 1 + 0.5 * std::exp(-(e - 8990) * (e - 8990) / 20);
        text << e << " " << mu << "\n";
    }
    return text.str();
}

class Edges : public ReadingTest {};

TEST_F(Edges, StoredRangesOutsideTheSpectrumArePlacedAroundTheEdge) {
    app.DefaultSpectrum->Params.NormalizePostBegE = 20000; // another spectrum's range
    auto s = read(write("edge.dat", EdgeSpectrum()), 102);
    const SpectrumParams &p = s->Params;
    EXPECT_EQ(p.RangeFirst, 0);
    EXPECT_EQ(p.RangeLast, 300);
    EdgePoints edge = FindEdge(*s);
    EXPECT_EQ(edge.top, 90);
    EXPECT_EQ(edge.low, 79);
    // The pre-edge range covers 60 % of the way to the foot of the edge.
    EXPECT_EQ(p.PreedgeFirst, 0);
    // 60 % of 79 is 47.4, cut to point 47, which lies at 8947 eV.
    EXPECT_EQ(p.PreedgeLast, 47);
    EXPECT_EQ(p.BackBegE, 8900);
    EXPECT_EQ(p.BackEndE, 8947);
    // The post-edge range starts 50 eV above the maximum and ends 100 eV above it.
    EXPECT_EQ(p.PostedgeFirst, 141);
    EXPECT_EQ(p.PostedgeLast, 191);
    EXPECT_EQ(p.NormalizePostBegE, 9041);
    EXPECT_EQ(p.NormalizePostEndE, 9091);
    // The points are 1 eV apart, so the derivative is the bare difference to the previous point;
    // point 0 has none and copies point 1.
    EXPECT_EQ((*s->InitialMuDer)[80], (*s->InitialMu)[80] - (*s->InitialMu)[79]);
    EXPECT_EQ((*s->InitialMuDer)[0], (*s->InitialMuDer)[1]);
}

// An energy between two points goes to the upper one: 8910.5 lies between points 10 and 11 and
// gives 11. The post-edge energies are then replaced by those of their points, 9051 and 9151,
// while the pre-edge energy keeps its stored 8910.5.
TEST_F(Edges, StoredRangesInsideTheSpectrumAreMovedOntoItsPoints) {
    SpectrumParams &d = app.DefaultSpectrum->Params;
    d.BackBegE = 8910.5;
    d.BackEndE = 8950.5;
    d.NormalizePostBegE = 9050.5;
    d.NormalizePostEndE = 9150.5;
    auto s = read(write("edge.dat", EdgeSpectrum()), 102);
    const SpectrumParams &p = s->Params;
    EXPECT_EQ(p.PreedgeFirst, 11);
    EXPECT_EQ(p.PreedgeLast, 51);
    EXPECT_EQ(p.BackBegE, 8910.5);
    EXPECT_EQ(p.PostedgeFirst, 151);
    EXPECT_EQ(p.PostedgeLast, 251);
    EXPECT_EQ(p.NormalizePostBegE, 9051);
    EXPECT_EQ(p.NormalizePostEndE, 9151);
}

TEST_F(Edges, PostEdgeEnergiesWrittenBackReadToTheSamePoints) {
    // A project stores the post-edge energies a reading chose; loading it again must choose the
    // same points, or every save and load moves the range one point up.
    SpectrumParams &d = app.DefaultSpectrum->Params;
    d.NormalizePostBegE = d.NormalizePostEndE = 20000; // placed from the edge: 141 and 191
    // The first pass places the range from the edge; the other two read back its result. An energy
    // that falls exactly on a point must give that point, so 9041 stays at 141 and does not creep
    // to 142 and 143.
    for (int reading = 1; reading <= 3; ++reading) {
        auto s = read(write("edge.dat", EdgeSpectrum()), 102);
        const SpectrumParams &p = s->Params;
        EXPECT_EQ(p.PostedgeFirst, 141) << "reading " << reading;
        EXPECT_EQ(p.PostedgeLast, 191) << "reading " << reading;
        EXPECT_EQ(p.NormalizePostBegE, 9041) << "reading " << reading;
        EXPECT_EQ(p.NormalizePostEndE, 9091) << "reading " << reading;
        // Stands in for saving and loading a project: the next reading starts from the energies
        // this one chose.
        d.NormalizePostBegE = p.NormalizePostBegE;
        d.NormalizePostEndE = p.NormalizePostEndE;
    }
}

TEST_F(Edges, ASpectrumFallingFromItsStartHasItsEdgeAtTheLaterRise) {
    std::ostringstream text;
    for (int i = 0; i <= 100; ++i) {
        // Mu drops from 5 to 0 at point 20, stays there to point 50, climbs by 0.3 a point to 3 at
        // point 60 and stays flat. The highest value is thus at the very start, and taking it for
        // the top would miss the edge. On the flat stretches the first point counts: 20 for the
        // foot and 60 for the top.
        double mu = i <= 20 ? 5 - 0.25 * i : i < 50 ? 0 : i < 60 ? 0.3 * (i - 50) : 3;
        text << 7000 + 2 * i << " " << mu << "\n";
    }
    auto s = read(write("falling.dat", text.str()), 102);
    EdgePoints edge = FindEdge(*s);
    EXPECT_EQ(edge.low, 20);
    EXPECT_EQ(edge.top, 60);
}

// With a maximum at 8980 eV and the last point at 8981 eV, a range 50 to 100 eV higher has no
// points. The indices must still be held within the spectrum, since they are used to address its
// arrays.
TEST_F(Edges, AShortSpectrumKeepsItsRangesOnItsPoints) {
    auto s = read(write("short.dat", "8979 0.1\n8980 0.5\n8981 0.4\n"), 102);
    const SpectrumParams &p = s->Params;
    for (int16_t index : {p.PreedgeFirst, p.PreedgeLast, p.PostedgeFirst, p.PostedgeLast}) {
        EXPECT_GE(index, 0);
        EXPECT_LE(index, s->LastIndex);
    }
}

} // namespace
