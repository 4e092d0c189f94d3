/*
 * Writes small data files to a scratch directory, has Module().determineType examine them and
 * compares the type code it reports with the expected one. The DetermineType fixture carries each
 * test: a test may first place settings (orven.ini) and user formats (formats.ini) in the
 * directory, then calls determine(), and those files stay in force until rewritten. Code 100 means
 * that nothing was recognised, other codes up to 108 are built-in layouts, 112 and up are user
 * formats in list order, 201 is XDI and 202 is labelled columns. Tables hold the cases that differ
 * just in their input.
 */
#include "support.h"

#include "platform/messages.h"
#include "platform/profile.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace dataread_test {
namespace {

// An allowed-type set: one bit per type code.
struct TypeSet {
    // 32 bytes give 256 bits, so codes must lie in 0 to 255. Code 102 is bit 6 of byte 12, as 102
    // = 12 * 8 + 6.
    uint8_t bits[32] = {};
    // The default range runs from 0 to -1 and so adds nothing; a set can then be given by single
    // codes alone.
    TypeSet(std::initializer_list<int> codes, int firstRange = 0, int lastRange = -1) {
        for (int code : codes)
            bits[code / 8] |= static_cast<uint8_t>(1 << (code % 8));
        // Both ends are included: 112 to 200 sets 89 bits.
        for (int code = firstRange; code <= lastRange; ++code)
            bits[code / 8] |= static_cast<uint8_t>(1 << (code % 8));
    }
};

// The set the program uses when files are dropped or named on the command line.
TypeSet dropped() {
    // 112 to 200 are the user formats. Codes such as 101, 103, 105 and 108 are left out, yet the
    // tests below show some of them reported all the same: the set limits which tests are tried,
    // not strictly which answers come back.
    return TypeSet({102, 104, 107}, 112, 200);
}

// The two results of an examination: the code written through the type pointer, and the function's
// return value, which is true for two columns of numbers even when their order leaves the type at
// 100.
struct Outcome {
    int16_t type;
    bool twoColumns;
};

// Counts the message boxes shown while it lives.
struct MessageCount {
    // Declared before previous, so that it is initialised before the responder that increments it
    // is installed.
    int count = 0;
    platform::MessageResponder previous;
    // The responder keeps a pointer to this object, so the object must stay where it is for as
    // long as the responder is installed. Requests are still answered, with the default for their
    // buttons, so a test does not wait for a user.
    MessageCount()
        : previous(platform::SetMessageResponder([this](const platform::MessageRequest &r) {
              ++count;
              return platform::DefaultAnswer(r.buttons);
          })) {}
    // Puts the earlier responder back; nested counters therefore have to end in the reverse order
    // of their creation.
    ~MessageCount() { platform::SetMessageResponder(previous); }
};

// GoogleTest builds a new fixture for each test, so files and record do not carry over between
// tests. Within one test they do: a second determine() sees the settings and formats left by the
// first.
class DetermineType : public ::testing::Test {
protected:
    // Each call replaces data.dat. The path strings are temporaries that live until the end of the
    // full expression, which is long enough for the call that reads their c_str().
    Outcome determine(std::string_view data, const TypeSet &allowed = dropped(),
                      int16_t stepRule = 1, int16_t columnOrder = 0) {
        // Starts at 0, a value none of the tests expects, so an examination that leaves the type
        // unwritten is noticed.
        int16_t type = 0;
        bool result = Module().determineType(allowed.bits, dir.write("data.dat", data).c_str(),
                                             settings().c_str(), formatsPath().c_str(), &type,
                                             &record, stepRule, columnOrder) != 0;
        return {type, result};
    }
    std::string settings() const { return dir.file("orven.ini"); }
    std::string formatsPath() const { return dir.file("formats.ini"); }
    // Replaces the whole list. Keys count from 1 while type codes count from 112, so Format1 is
    // reported as 112 and Format2 as 113.
    void writeFormats(const std::vector<std::string> &formats) {
        std::string text = "[Formats]\r\n";
        for (size_t i = 0; i < formats.size(); ++i)
            text += "Format" + std::to_string(i + 1) + "=" + formats[i] + "\r\n";
        dir.write("formats.ini", text);
    }

    ScratchDirectory dir;
    // Zeroed at the start and handed to each examination, which fills it with the recognised user
    // format.
    UserFormat record{};
};

// One row of the table of built-in layouts; the name becomes part of the test's name, so it must
// be unique and made of letters and digits.
struct FileCase {
    const char *name;
    std::string data;
    int16_t type;
    bool twoColumns;
};

class BuiltInLayouts : public DetermineType, public ::testing::WithParamInterface<FileCase> {};

// No formats list is written here, so the results come from the built-in layouts alone.
TEST_P(BuiltInLayouts, AreRecognised) {
    Outcome outcome = determine(GetParam().data);
    EXPECT_EQ(outcome.type, GetParam().type);
    EXPECT_EQ(outcome.twoColumns, GetParam().twoColumns);
}

// Steps of 0.5 are wide enough for energies under step rule 1; steps of 0.05 or 0.01 are taken as
// wave numbers.
const std::string energyMu = "E mu\r\n8900 0.1\r\n8900.5 0.2\r\n8901 0.3\r\n8901.5 0.4\r\n";

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, or the loop would find a match at each
// position without end.
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BuiltInLayouts,
    ::testing::Values(
        FileCase{"EnergyMu", energyMu, 102, true},
        FileCase{"EnergyMuLf", replaceAll(energyMu, "\r\n", "\n"), 102, true},
        FileCase{"EnergyMuCrOnly", replaceAll(energyMu, "\r\n", "\r"), 102, true},
        FileCase{"NoTitleLine", "8899.5 0.05\n8900 0.1\n8900.5 0.2\n", 102, true},
        FileCase{"SpacesAndTabsMixed", "E mu\n8900 \t 0.1\n8900.5\t\t0.2\n8901  0.3\n", 102, true},
        FileCase{"CommasAreNotNumericText", "E,mu\n8900,0.1\n8900.5,0.2\n", 100, false},
        FileCase{"FortranNumbers", "E mu\n.8900E+04 .1E+00\n.89005E+04 .2E+00\n", 102, true},
        FileCase{"TrailingCtrlZ", energyMu + "\x1a", 102, true},
        FileCase{"WaveNumbers", "k chi\n2.00 0.1\n2.05 0.2\n2.10 0.3\n", 101, true},
        FileCase{"DescendingEnergies", "E mu\n8901 0.3\n8900.5 0.2\n8900 0.1\n", 100, true},
        FileCase{"FourthAndFifthLinesOutOfOrder",
                 "E mu\n8900 0.1\n8900.5 0.2\n8902 0.3\n8901 0.4\n", 100, true},
        // The lines are compared in pairs (2 with 3, 4 with 5), not 3 with 4.
        FileCase{"OrderBetweenPairsIsNotCompared",
                 "E mu\n8900 0.1\n8901 0.2\n8900.5 0.3\n8902 0.4\n", 102, true},
        FileCase{"OddNumberOfLines", "E mu\n8900 0.1\n8900.5 0.2\n8901 0.3\n", 102, true},
        FileCase{"TextAfterTheData", energyMu + "end of scan\r\n", 100, false},
        FileCase{"SingleDataLine", "E mu\n8900 0.1\n", 100, false},
        FileCase{"SecondLineTooShort", "E mu\n8\n8900 0.1\n", 100, false},
        FileCase{"SecondLineText", "E mu\nenergy mu\n8900 0.1\n", 100, false},
        FileCase{"Empty", "", 100, false},
        FileCase{"ThreeColumns", "E i0 i1\n8900 10 5\n8900.5 10 5\n8901 10 4\n", 107, false},
        FileCase{"ThreeColumnsTabs", "E\ti0\ti1\r\n8900\t10\t5\r\n8900.5\t10\t5\r\n", 107, false},
        FileCase{"FourColumns", "E a b c\n8900 1 2 3\n8900.5 1 2 3\n", 100, false},
        FileCase{"Project", "[Spectra]\r\nCount=2\r\n", 108, false},
        FileCase{"ProjectWithoutCount", "[Spectra]\r\nspectrum1=a.dat\r\n", 100, false},
        FileCase{"XmuDat", "# Copper\n#  omega    e    k    mu    mu0, chi @#\n 8950 1 2 3 4 5\n",
                 104, false},
        FileCase{"FeffPathsNotAllowed", "# real[2*phc]\n# x\n", 103, false}),
    [](const auto &info) { return info.param.name; });

// The steps are 0.01 in the fine file. Rule 1 goes by the step and says wave numbers; rule 0 also
// looks at the size of the values, so 8900 makes them energies, while values near 2 stay wave
// numbers.
TEST_F(DetermineType, StepRuleZeroTakesSmallStepsAboveFiveAsEnergies) {
    std::string fine = "E mu\n8900 0.1\n8900.01 0.2\n8900.02 0.3\n";
    EXPECT_EQ(determine(fine, dropped(), 1).type, 101);
    EXPECT_EQ(determine(fine, dropped(), 0).type, 102);
    EXPECT_EQ(determine("k chi\n2.00 0.1\n2.05 0.2\n", dropped(), 0).type, 101);
}

TEST_F(DetermineType, ColumnOrderOneTakesTheSecondColumnAsX) {
    std::string swapped = "mu E\n0.3 8900\n0.2 8900.5\n0.1 8901\n";
    EXPECT_EQ(determine(swapped, dropped(), 1, 1).type, 102);
    EXPECT_EQ(determine(swapped, dropped(), 1, 0).type, 100);
}

TEST_F(DetermineType, ThreeColumnsIncreasingBelow100AreWaveNumbers) {
    std::string kFile = "k amp ph\n2.0 1 2\n2.1 1 2\n2.2 1 2\n";
    EXPECT_EQ(determine(kFile, TypeSet({105})).type, 105);
    // Not allowed: the two-column test runs and fails, the type stays.
    EXPECT_EQ(determine(kFile, TypeSet({107})).type, 105);
    // The third value falls from 2.2 to 2.1, so these are no wave numbers and the file counts as
    // three plain columns, 107, though the set holds 105 alone.
    EXPECT_EQ(determine("E i0 i1\n2.0 1 2\n2.2 1 2\n2.1 1 2\n", TypeSet({105})).type, 107);
}

// A set without 102 still yields 102 for plain two-column data: allowing projects adds a test and
// does not restrict the answer to projects.
TEST_F(DetermineType, ProjectIsReportedWhenAllowed) {
    EXPECT_EQ(determine("[Files]\r\nCount=1\r\n", TypeSet({108})).type, 108);
    EXPECT_EQ(determine(energyMu, TypeSet({108})).type, 102) << "plain data gives no project";
}

TEST_F(DetermineType, MissingOrUnreadableFileIsUnknown) {
    int16_t type = 0;
    // With all 256 codes allowed, a result of 100 can come from the file alone and not from the
    // set.
    TypeSet all({}, 0, 255);
    EXPECT_FALSE(Module().determineType(all.bits, dir.file("missing.dat").c_str(),
                                        settings().c_str(), formatsPath().c_str(), &type, &record,
                                        1, 0));
    EXPECT_EQ(type, 100);
    // Reset so that the 100 left by the first call cannot satisfy the second check.
    type = 0;
    // The path of the directory itself exists but cannot be read as a data file, unlike the
    // missing name above.
    EXPECT_FALSE(Module().determineType(all.bits, dir.path().c_str(), settings().c_str(),
                                        formatsPath().c_str(), &type, &record, 1, 0));
    EXPECT_EQ(type, 100);
}

// Even a file with no FEFF content causes the write: the examination stores the default markers
// that the settings lack, so that they can be found and edited there.
TEST_F(DetermineType, FeffMarkersAreWrittenBack) {
    dir.write("orven.ini", "[Spectrum]\r\nModeTF=1\r\n");
    determine(energyMu);
    platform::Profile written = platform::Profile::load(settings());
    EXPECT_EQ(written.value("FEFF", "UniqueFEFFnnnn word"), "real[2*phc]");
    EXPECT_EQ(written.value("FEFF", "UniqueFEFF xmu.dat word"), "mu0, chi @#");
    EXPECT_EQ(written.value("Spectrum", "ModeTF"), "1") << "other keys stay";
}

// The marker is compared character by character, runs of blanks included. The stored one with five
// blanks matches this header; the default "mu0, chi @#" does not. Just the absent key is filled
// with its default.
TEST_F(DetermineType, StoredFeffMarkerIsUsedAndKept) {
    std::string marker = "mu0     chi     @#";
    dir.write("orven.ini", "[FEFF]\r\nUniqueFEFF xmu.dat word=" + marker + "\r\n");
    std::string xmu = "# Feff 8.50\r\n#  omega    e    k    mu    mu0     chi     @#\r\n"
                      "  8950.1 1 2 3 4 5\r\n";
    EXPECT_EQ(determine(xmu).type, 104);
    platform::Profile written = platform::Profile::load(settings());
    EXPECT_EQ(written.value("FEFF", "UniqueFEFF xmu.dat word"), marker);
    EXPECT_EQ(written.value("FEFF", "UniqueFEFFnnnn word"), "real[2*phc]");
    // The default marker alone does not recognise this file.
    dir.write("orven.ini", "");
    EXPECT_NE(determine(xmu).type, 104);
}

// The whole file is compared, not the values, because a rewrite could keep the values and still
// change the blanks around "=" or lose the remark. Reading in binary mode keeps the line ends as
// they are on disk.
TEST_F(DetermineType, SettingsWithBothMarkersAreLeftAsTheyAre) {
    const std::string stored = "[FEFF]\r\nUniqueFEFFnnnn word = real[2*phc]\r\n"
                               "UniqueFEFF xmu.dat word =mu0, chi @#\r\n; a remark\r\n";
    dir.write("orven.ini", stored);
    determine(energyMu);
    std::ifstream in(settings(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), stored);
}

// Each examination reads the settings as they are then, even when a change keeps their size.
TEST_F(DetermineType, AChangedMarkerCountsAtOnce) {
    const std::string xmu = "# Feff 8.50\r\n#  omega    e    k    mu    AAAA\r\n"
                            "  8950.1 1 2 3 4 5\r\n";
    // AAAA and BBBB are equally long, so the file size gives no hint of the change. The second
    // round also covers the way back from BBBB to AAAA, where a remembered BBBB would give the
    // wrong answer.
    for (int round = 0; round < 2; ++round) {
        dir.write("orven.ini", "[FEFF]\r\nUniqueFEFF xmu.dat word=AAAA\r\n"
                               "UniqueFEFFnnnn word=real[2*phc]\r\n");
        EXPECT_EQ(determine(xmu).type, 104) << "round " << round;
        dir.write("orven.ini", "[FEFF]\r\nUniqueFEFF xmu.dat word=BBBB\r\n"
                               "UniqueFEFFnnnn word=real[2*phc]\r\n");
        EXPECT_NE(determine(xmu).type, 104) << "round " << round;
    }
}

TEST_F(DetermineType, FeffMarkerIsSearchedInTheFirst100Lines) {
    std::string lines;
    for (int i = 0; i < 100; ++i)
        lines += "# header\n";
    EXPECT_EQ(determine(lines + "# mu0, chi @#\n").type, 100);
    EXPECT_EQ(determine(lines.substr(9) + "# mu0, chi @#\n").type, 104);
}

// A plain substring search finds an empty word in any line, which would turn this two-column file
// into 103 or 104; both are allowed here to show that it does not happen.
TEST_F(DetermineType, EmptyMarkerMarksNothing) {
    dir.write("orven.ini", "[FEFF]\r\nUniqueFEFFnnnn word=\r\nUniqueFEFF xmu.dat word=\r\n");
    EXPECT_EQ(determine(energyMu, TypeSet({103, 104, 102})).type, 102);
}

// A format that is recognised by a word in lines beginning with "#".
std::string hashFormat(std::string_view words, std::string_view i1 = "C") {
    // Header kind 2 takes the leading lines that begin with the third field as the header. Energy
    // is column A and i0 column B; i1 is column C unless the caller gives another formula.
    return Format({"Hash", "2", "#", words, "A", "0", "3", "", "", "", "", "B", i1, ""});
}

struct HeaderCase {
    const char *name;
    std::string format;
    std::string data;
    bool recognised;
};

// Shares the fixture's files and determine() and adds the table row as parameter.
class UserFormats : public DetermineType, public ::testing::WithParamInterface<HeaderCase> {};

// The list has a single format, so recognition means exactly 112. What the file counts as
// otherwise depends on its columns, hence the comparison with 112 instead of an expected code.
TEST_P(UserFormats, AreRecognisedByTheirHeader) {
    SKIP_WITHOUT_FORMULAS();
    writeFormats({GetParam().format});
    Outcome outcome = determine(GetParam().data);
    EXPECT_EQ(outcome.type == 112, GetParam().recognised) << "type " << outcome.type;
}

// Header kind 1 has a fixed number of header lines. The number is passed as text so that a case
// can give one that is no number, such as "two".
std::string fixedFormat(std::string_view lines, std::string_view words) {
    return Format({"Fixed", "1", lines, words, "A", "0", "3", "", "", "", "", "B", "C", ""});
}

// Header kind 3 ends the header at the line that holds the given text; the words are looked for
// above that line and not below it.
std::string lastLineFormat(std::string_view text, std::string_view words) {
    return Format({"Last", "3", text, words, "A", "0", "3", "", "", "", "", "B", "C", ""});
}

std::string manyLines(int count, std::string_view line) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::string(line) + "\r\n";
    return text;
}

// Rows whose currents vary, as measured currents do.
const std::string rows = "8900 100 50\r\n8901 101 40\r\n";

INSTANTIATE_TEST_SUITE_P(
    Table, UserFormats,
    ::testing::Values(
        HeaderCase{"FixedCountWordInside", fixedFormat("2", "Beamline"),
                   "title\r\nBeamline 7\r\n" + rows, true},
        HeaderCase{"FixedCountWordBeyond", fixedFormat("1", "Beamline"),
                   "title\r\nBeamline 7\r\n" + rows, false},
        HeaderCase{"FixedCountNotANumber", fixedFormat("two", "Beamline"), "Beamline 7\r\n" + rows,
                   false},
        HeaderCase{"LeadingLinesWordInside", hashFormat("Beamline"),
                   "# a\r\n# Beamline 7\r\n" + rows, true},
        HeaderCase{"LeadingLinesWordAfterThem", hashFormat("Beamline"),
                   "# a\r\nBeamline 7\r\n" + rows, false},
        HeaderCase{"NoHeaderLine", hashFormat("8900"), rows, false},
        // Header kinds other than 1, 2 and 3 have no header lines to hold the words.
        HeaderCase{
            "HeaderKindZeroHasNoHeader",
            Format({"None", "0", "2", "Beamline", "A", "0", "3", "", "", "", "", "B", "C", ""}),
            "title\r\nBeamline 7\r\n" + rows, false},
        HeaderCase{
            "HeaderKindSevenHasNoHeader",
            Format({"None", "7", "#", "Beamline", "A", "0", "3", "", "", "", "", "B", "C", ""}),
            "# Beamline 7\r\n" + rows, false},
        HeaderCase{"BothWordsOnOneLine", hashFormat("Element.symbolANDEdge.energy"),
                   "# Element.symbol: Cu  Edge.energy: 8979\r\n" + rows, true},
        HeaderCase{"WordsOnDifferentLines", hashFormat("Element.symbolANDEdge.energy"),
                   "# Element.symbol: Cu\r\n# Edge.energy: 8979\r\n" + rows, false},
        HeaderCase{"WordsCaseSensitive", hashFormat("Beamline"), "# beamline\r\n" + rows, false},
        HeaderCase{"LastLineWordBefore", lastLineFormat("Energy", "Facility"),
                   "x\r\nFacility: A\r\ny\r\nEnergy I0 I1\r\n" + rows, true},
        HeaderCase{"LastLineWordAfter", lastLineFormat("Energy", "Facility"),
                   "x\r\nEnergy I0 I1\r\nFacility: A\r\n" + rows, false},
        HeaderCase{"LastLineSearchEndsAt256", lastLineFormat("Energy", "Facility"),
                   "Facility\r\n" + manyLines(255, "x") + "Energy\r\n" + rows, false},
        HeaderCase{"LastLineAt256", lastLineFormat("Energy", "Facility"),
                   "Facility\r\n" + manyLines(254, "x") + "Energy\r\n" + rows, true},
        HeaderCase{"HeaderLineInPiecesOf1023", hashFormat("Beamline"),
                   "# " + std::string(1030, 'x') + " Beamline\r\n" + rows, false},
        HeaderCase{"CrOnlyHeader", hashFormat("Beamline"), "# a\r# Beamline\r8900 1 2\r", true}),
    [](const auto &info) { return info.param.name; });

// The first format does not match, so the second gives 113. Once 113 is not allowed, the
// examination goes on to the plain layouts, and the rising energies below the comment line give
// 102.
TEST_F(DetermineType, UserFormatNotAllowedFallsThroughToNumbers) {
    SKIP_WITHOUT_FORMULAS();
    // Two columns: the format takes i0 and i1 from the second.
    writeFormats({hashFormat("Other"), hashFormat("Beamline", "B")});
    std::string data = "# Beamline 7\n8900 0.1\n8900.5 0.2\n";
    EXPECT_EQ(determine(data).type, 113);
    Outcome limited = determine(data, TypeSet({102, 104}));
    EXPECT_EQ(limited.type, 102);
    EXPECT_TRUE(limited.twoColumns);
}

TEST_F(DetermineType, UnreadableFormatIsSkippedAndNoneEndsTheList) {
    SKIP_WITHOUT_FORMULAS();
    // "A+" is an incomplete formula, so this format cannot be used. It keeps its place in the list
    // all the same: the next one is reported as 113, not 112.
    std::string broken =
        Format({"Broken", "2", "#", "Beamline", "A+", "0", "3", "", "", "", "", "B", "C", ""});
    writeFormats({broken, hashFormat("Beamline")});
    std::string data = "# Beamline 7\n8900 1 2\n";
    EXPECT_EQ(determine(data).type, 113);
    // "none" closes the list, so the matching Format2 is no longer reached. The single data line
    // is too little for a built-in layout, which leaves 100.
    writeFormats({"none", hashFormat("Beamline")});
    EXPECT_EQ(determine(data).type, 100);
}

// "_Col3Col5" names separate columns 3 and 5; the record holds them as the letters C and E behind
// the underscore and sets SeparateColumns.
TEST_F(DetermineType, RecordDescribesTheRecognisedFormat) {
    SKIP_WITHOUT_FORMULAS();
    writeFormats({hashFormat("Beamline", "_Col3Col5")});
    EXPECT_EQ(determine("# Beamline\n8900 1 2 3 4\n").type, 112);
    EXPECT_EQ(record.SeparateColumns, 1);
    EXPECT_EQ(FormulaBytes(record.I1Formula), "_CE");
}

// A format that was only tried must not make a plain file load as separate columns.
TEST_F(DetermineType, TriedSeparateColumnFormatDoesNotMarkOtherFiles) {
    SKIP_WITHOUT_FORMULAS();
    writeFormats({hashFormat("Beamline", "_Col3Col5")});
    Outcome outcome = determine(energyMu);
    EXPECT_EQ(outcome.type, 102);
    EXPECT_EQ(record.SeparateColumns, 0);
}

// ---- types beyond the original set: XDI, labelled columns, comment headers

// The set of the program today: the original set and the types read by column names.
TypeSet spectrumTypes() {
    return TypeSet({102, 104, 107, 201, 202}, 112, 200);
}

// The first column always holds 8979, 8980, 8981, whatever its name; column k, counted from 0,
// holds 100 + 10k plus the row. Names and values can thus disagree on purpose.
std::string xdi(const std::vector<std::string> &names) {
    std::string text = "# XDI/1.0\n";
    for (size_t k = 0; k < names.size(); ++k)
        text += "# Column." + std::to_string(k + 1) + ": " + names[k] + "\n";
    text += "#----\n";
    for (int row = 0; row < 3; ++row) {
        for (size_t k = 0; k < names.size(); ++k)
            text += (k ? " " : "") + std::to_string(k == 0 ? 8979 + row : 100 + 10 * k + row);
        text += "\n";
    }
    return text;
}

// The names decide, not the values: in the second list the column called energy holds 120, 121 and
// 122. A ready mu needs no i0 beside it, as the last list shows.
TEST_F(DetermineType, XdiFilesAreKnownByTheirColumnNames) {
    for (const std::vector<std::string> &names :
         {std::vector<std::string>{"energy eV", "i0", "itrans"},
          {"itrans", "i0", "energy eV"},
          {"i0", "energy", "ifluor"},
          {"energy keV", "mutrans"}})
        EXPECT_EQ(determine(xdi(names), spectrumTypes()).type, 201)
            << ::testing::PrintToString(names);
}

TEST_F(DetermineType, AnXdiFileWithoutMuIsLeftToTheFormats) {
    SKIP_WITHOUT_FORMULAS();
    // Names that are no standard names: the header words of a format decide.
    writeFormats({hashFormat("Column.3: It")});
    // "I0" and "It" differ from the XDI names i0 and itrans, so 201 is not given and the format
    // whose words occur in the header is taken.
    EXPECT_EQ(determine(xdi({"energy", "I0", "It"}), spectrumTypes()).type, 112);
    // A column the data lack: not XDI either.
    std::string shortRows = "# XDI/1.0\n# Column.1: energy\n# Column.2: i0\n"
                            "# Column.3: itrans\n8979 100\n8980 101\n";
    // Three columns are declared but the rows have two numbers, so itrans has no data.
    EXPECT_NE(determine(shortRows, spectrumTypes()).type, 201);
}

// The types 201 and 202 are reported just to callers whose set includes them. Without them the XDI
// file goes to the user format, and the four labelled columns stay unknown.
TEST_F(DetermineType, CallersOfTheOriginalSetNeverSeeTheNewTypes) {
    SKIP_WITHOUT_FORMULAS();
    writeFormats({hashFormat("Column.3: itrans")});
    EXPECT_EQ(determine(xdi({"energy", "i0", "itrans"})).type, 112);
    std::string labelled =
        "# run 7\n# note\nenergy i0 itrans iref\n8979 100 50 20\n8980 101 40 21\n";
    EXPECT_EQ(determine(labelled).type, 100);
    EXPECT_EQ(determine(labelled, spectrumTypes()).type, 202);
}

// A format recognised by the words of its header, read against data that do not fit it.
struct MisfitCase {
    const char *name;
    std::string format; ///< the first format; the second, "Beamline" too, fits everything
    std::string data;
    // 112 when the first format is taken, 113 when its data do not fit and the second one is.
    int16_t type;
};

class DataFit : public DetermineType, public ::testing::WithParamInterface<MisfitCase> {};

// The second format differs in its currents, both from column D, and serves as a fallback, so a
// refusal shows as 113 and cannot be confused with a header that was not recognised.
TEST_P(DataFit, DecidesWhetherTheRecognisedFormatIsTaken) {
    SKIP_WITHOUT_FORMULAS();
    // Must exist before the examination starts, or messages shown by a failing formula would go
    // uncounted.
    MessageCount messages;
    writeFormats({GetParam().format, Format({"Any", "2", "#", "Beamline", "A", "0", "3", "", "", "",
                                             "", "D", "D", ""})});
    EXPECT_EQ(determine(GetParam().data).type, GetParam().type);
    EXPECT_EQ(messages.count, 0) << "recognition shows no message";
}

// Varies what the fit depends on, the energy formula with its unit and the two currents; the
// header part stays the same, so recognition by words succeeds each time.
std::string format(std::string_view energy, std::string_view unit, std::string_view i0,
                   std::string_view i1) {
    return Format({"First", "2", "#", "Beamline", energy, unit, "3", "", "", "", "", i0, i1, ""});
}

// Energy, preset time, i0, i1.
const std::string presetTime = "# Beamline 7\n8979 1.0 1000 500\n8980 1.0 1001 480\n"
                               "8981 1.0 1003 470\n";

// Column B is 1.0 throughout, so it is refused as a current, yet a literal 1 as i1 is accepted
// under exp(C/1000). Column E does not exist in four columns. A-8900 gives 79 to 81, below 100 eV;
// A*100 gives 897900, above 200 keV. A/1000 gives 8.979, which fits with unit "3" and also with
// "0", where keV is told by the values. ln(C-1002) starts with ln(-2), which has no value.
INSTANTIATE_TEST_SUITE_P(
    Table, DataFit,
    ::testing::Values(
        MisfitCase{"ItsColumnsFit", format("A", "0", "C", "D"), presetTime, 112},
        MisfitCase{"APresetTimeAsI0", format("A", "0", "B", "D"), presetTime, 113},
        MisfitCase{"APresetTimeAsI1", format("A", "0", "C", "B"), presetTime, 113},
        MisfitCase{"AColumnTheDataLack", format("A", "0", "C", "E"), presetTime, 113},
        MisfitCase{"MostlyZero", format("A", "0", "C", "D"),
                   "# Beamline\n8979 1 0 5\n8980 1 0 5.5\n8981 1 7 5.2\n", 113},
        MisfitCase{"EnergyBelow100eV", format("A-8900", "0", "C", "D"), presetTime, 113},
        MisfitCase{"EnergyAbove200keV", format("A*100", "0", "C", "D"), presetTime, 113},
        MisfitCase{"TheFormatsKeV", format("A/1000", "3", "C", "D"), presetTime, 112},
        MisfitCase{"KeVDetected", format("A/1000", "0", "C", "D"), presetTime, 112},
        MisfitCase{"AReadyMuAsExpOver1", format("A", "0", "exp(C/1000)", "1"), presetTime, 112},
        MisfitCase{"AFormulaThatFails", format("A", "0", "ln(C-1002)", "D"), presetTime, 113}),
    [](const auto &info) { return info.param.name; });

// Cycles through four comment signs, so five lines or more contain each of them. The "#" comes
// without a blank behind it, the others with one.
std::string comments(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::string(i % 4 == 0   ? "#"
                            : i % 4 == 1 ? "! "
                            : i % 4 == 2 ? "; "
                                         : "% ") +
                "comment " + std::to_string(i) + "\n";
    return text;
}

// One line has just "#", five lines use all the signs, and 40 go well past a short header. The
// last check has a constant second column, 1, so the three columns are not taken for currents and
// 107 is not given.
TEST_F(DetermineType, PlainColumnsAfterAnyNumberOfCommentLines) {
    const std::string mu = "8979 0.1\n8979.5 0.2\n8980 0.3\n8980.5 0.4\n";
    const std::string currents = "8979 100 50\n8979.5 101 40\n8980 102 30\n";
    for (int count : {1, 5, 40}) {
        Outcome emu = determine(comments(count) + mu, spectrumTypes());
        EXPECT_EQ(emu.type, 102) << count;
        EXPECT_TRUE(emu.twoColumns) << count;
        EXPECT_EQ(determine(comments(count) + currents, spectrumTypes()).type, 107) << count;
    }
    // A text line that is no comment, and a blank line, among them.
    EXPECT_EQ(determine("Sample: Cu foil\n\n# E mu\n" + mu, spectrumTypes()).type, 102);
    // Columns that cannot be currents are not guessed to be.
    EXPECT_EQ(determine(comments(3) + "8979 1 50\n8979.5 1 40\n8980 1 30\n", spectrumTypes()).type,
              100);
}

TEST_F(DetermineType, LabelledColumnsAreReadByTheirNames) {
    // Hides the two-row table of the same name above; here there are four columns, with itrans
    // ahead of i0, so that reading by position would mix up the currents.
    const std::string rows = "8979 50 100 20\n8980 40 101 21\n";
    // The labels may stand on a bare line or behind a comment sign, and be parted by blanks, tabs
    // or quoted and comma-separated.
    EXPECT_EQ(determine("# scan\nenergy itrans i0 iref\n" + rows, spectrumTypes()).type, 202);
    EXPECT_EQ(
        determine("# scan\n#\"energy\",\"itrans\",\"i0\",\"iref\"\n" + rows, spectrumTypes()).type,
        202);
    // One label line over four columns: not a layout of numbers, but named.
    EXPECT_EQ(determine("E\tIt\tI0\tIref\n" + rows, spectrumTypes()).type, 202);
    // Labels that say what position says leave the file to the plain types.
    EXPECT_EQ(
        determine("# scan\n# energy i0 itrans\n8979 100 50\n8980 101 40\n", spectrumTypes()).type,
        107);
    // Energy followed by mu is the order the plain two-column type assumes, so the names add
    // nothing and 102 is kept.
    EXPECT_EQ(determine("# scan\n# E  xmu\n8979 0.1\n8980 0.2\n", spectrumTypes()).type, 102);
    // Labels that name no current and no mu: nothing certain.
    EXPECT_EQ(determine("# scan\n# energy time counts seconds\n" + rows, spectrumTypes()).type,
              100);
}

// Blank lines and "#" lines stand between the two scans, so the data do not run through to the end
// of the file; the labels of the scans still give 202.
TEST_F(DetermineType, ASpecFileOfScansIsLabelled) {
    std::string spec = "#F x.spec\n\n#S 1 ascan\n#L Energy  I0  I1\n8.979 100 50\n8.980 101 40\n"
                       "\n#S 2 ascan\n#L Energy  I0  I1\n8.979 100 50\n8.980 101 40\n";
    EXPECT_EQ(determine(spec, spectrumTypes()).type, 202);
}

} // namespace
} // namespace dataread_test
