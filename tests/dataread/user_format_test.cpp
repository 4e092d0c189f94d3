/*
 * Checks how a format string, fourteen fields joined by 0xFA, becomes a UserFormat record, and
 * which strings are refused. Most tests start from one valid format, change a field or two and
 * look at the record or the result. Expected formula bytes come mostly from calling exprcalc
 * directly through Compiled, so those tests are skipped when that library does not work. The last
 * test runs a copy of the module without exprcalc and needs no such skip.
 */
#include "support.h"

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <vector>

namespace dataread_test {
namespace {

// The example format of the formats dialog.
std::string example() {
    // By position from 0, the fields after the name are header kind, header parameter, unique
    // words, energy, energy power, format digit, two extra values, extra formula, third extra
    // value, I0, I1 and reference. The other tests refer to fields by these positions.
    return Format({"Example(TORNEK)", "1", "22", "Kommentare", "A", "0", "3", "", "", "", "", "F/D",
                   "G/D", ""});
}

// Takes the full size of the field, so bytes behind the first zero are compared too.
std::string all(const char *field, size_t size) {
    return std::string(field, size);
}

// The offsets are written as numbers because they are a binary layout: resizing or moving one
// field shifts those behind it. The four formulas take 256 bytes each, from 96 to 1120, and the
// texts follow in the same way.
TEST(UserFormatRecord, FieldsLieWhereOtherProgramsExpectThem) {
    EXPECT_EQ(offsetof(UserFormat, HeaderParam), 0u);
    EXPECT_EQ(offsetof(UserFormat, UniqueWord2), 64u);
    EXPECT_EQ(offsetof(UserFormat, EnergyFormula), 96u);
    EXPECT_EQ(offsetof(UserFormat, RefFormula), 1120u);
    EXPECT_EQ(offsetof(UserFormat, EnergyText), 1376u);
    EXPECT_EQ(offsetof(UserFormat, RefText), 2400u);
    EXPECT_EQ(offsetof(UserFormat, HeaderKind), 2656u);
    EXPECT_EQ(offsetof(UserFormat, EnergyKind), 2659u);
    // 2660 is not a multiple of eight, so the usual alignment of a double would insert padding
    // here and break the layout.
    EXPECT_EQ(offsetof(UserFormat, ExtraValue1), 2660u);
    EXPECT_EQ(offsetof(UserFormat, ExtraValue3), 2676u);
    EXPECT_EQ(offsetof(UserFormat, SeparateColumns), 2684u);
}

TEST(CanReadUserFormat, ExampleFormatFillsEveryField) {
    SKIP_WITHOUT_FORMULAS();
    UserFormat r;
    // The pattern makes a field that the call leaves unwritten show up as 0x55 bytes.
    std::memset(&r, 0x55, sizeof r);
    ASSERT_TRUE(Module().canReadUserFormat(example().c_str(), &r));
    EXPECT_EQ(r.HeaderKind, 1);
    EXPECT_STREQ(r.HeaderParam, "22");
    EXPECT_STREQ(r.UniqueWord1, "Kommentare");
    EXPECT_STREQ(r.UniqueWord2, "");
    EXPECT_STREQ(r.EnergyText, "A");
    EXPECT_EQ(FormulaBytes(r.EnergyFormula), Compiled("A"));
    EXPECT_EQ(r.EnergyKind, 0);
    EXPECT_EQ(r.EnergyPower, 0);
    EXPECT_EQ(r.FormatDigit, 3);
    // Fields 7, 8 and 10 are empty in the example, so these three numbers are defaults, as is the
    // extra formula s*i for the empty field 9.
    EXPECT_DOUBLE_EQ(r.ExtraValue1, 13000.0);
    EXPECT_DOUBLE_EQ(r.ExtraValue2, 4.17e-06);
    EXPECT_DOUBLE_EQ(r.ExtraValue3, 3.13895);
    EXPECT_STREQ(r.ExtraText, "s*i");
    EXPECT_EQ(FormulaBytes(r.ExtraFormula), Compiled("s*i"));
    EXPECT_STREQ(r.I0Text, "F/D");
    EXPECT_EQ(FormulaBytes(r.I0Formula), Compiled("F/D"));
    EXPECT_STREQ(r.I1Text, "G/D");
    EXPECT_EQ(FormulaBytes(r.I1Formula), Compiled("G/D"));
    // An empty reference must clear all 256 bytes of the text, not just the first.
    EXPECT_EQ(all(r.RefText, sizeof r.RefText), std::string(256, '\0'));
    EXPECT_EQ(r.RefFormula[0], 0);
    EXPECT_EQ(r.SeparateColumns, 0);
}

TEST(CanReadUserFormat, ColumnNamesAreReplacedBeforeCompiling) {
    SKIP_WITHOUT_FORMULAS();
    UserFormat r;
    // Column names turn into letters by their whole number: Col12 is L, the twelfth letter, and
    // not A followed by 2. The text fields of the record keep the names as written; only the
    // compiled formulas use letters.
    std::string format = Format({"XDI", "2", "#", "Element.symbolANDEdge.energy", "Col1", "3", "3",
                                 "1.5", "2e-3", "a+b", "7", "Col2", "ln(Col2/Col3)", "Col12+Col1"});
    ASSERT_TRUE(Module().canReadUserFormat(format.c_str(), &r));
    EXPECT_EQ(r.HeaderKind, 2);
    EXPECT_STREQ(r.HeaderParam, "#");
    EXPECT_STREQ(r.UniqueWord1, "Element.symbol");
    EXPECT_STREQ(r.UniqueWord2, "Edge.energy");
    EXPECT_STREQ(r.EnergyText, "Col1");
    EXPECT_EQ(FormulaBytes(r.EnergyFormula), Compiled("A"));
    EXPECT_EQ(r.EnergyPower, 3);
    EXPECT_DOUBLE_EQ(r.ExtraValue1, 1.5);
    EXPECT_DOUBLE_EQ(r.ExtraValue2, 2e-3);
    EXPECT_DOUBLE_EQ(r.ExtraValue3, 7.0);
    EXPECT_STREQ(r.ExtraText, "a+b");
    EXPECT_STREQ(r.I1Text, "ln(Col2/Col3)");
    EXPECT_EQ(FormulaBytes(r.I1Formula), Compiled("ln(B/C)"));
    EXPECT_STREQ(r.RefText, "Col12+Col1");
    EXPECT_EQ(FormulaBytes(r.RefFormula), Compiled("L+A"));
}

// The check is a plain function pointer, so the lambdas in the table cannot capture anything.
struct SpecialCase {
    const char *name;
    std::string format;
    void (*check)(const UserFormat &);
};

class SpecialFields : public ::testing::TestWithParam<SpecialCase> {};

TEST_P(SpecialFields, Parse) {
    SKIP_WITHOUT_FORMULAS();
    UserFormat r;
    ASSERT_TRUE(Module().canReadUserFormat(GetParam().format.c_str(), &r));
    GetParam().check(r);
}

// Varies fields 3, 4, 12 and 2 and keeps the rest readable, so that a failure points to the field
// under test.
std::string withFields(std::string_view words, std::string_view energy, std::string_view i1,
                       std::string_view header = "22") {
    return Format({"F", "1", header, words, energy, "0", "3", "", "", "", "", "B", i1, ""});
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpecialFields,
    ::testing::Values(SpecialCase{"SeparateColumnsByName", withFields("w", "A", "_Col3Col5"),
                                  [](const UserFormat &r) {
                                      EXPECT_EQ(r.SeparateColumns, 1);
                                      // Columns 3 and 5 become the letters C and E. The leading
                                      // underscore stays and the field is not compiled, which is
                                      // why the bytes are given literally.
                                      EXPECT_EQ(FormulaBytes(r.I1Formula), "_CE");
                                      EXPECT_STREQ(r.I1Text, "_Col3Col5");
                                  }},
                      SpecialCase{"SeparateColumnsByLetter", withFields("w", "A", "_Cz"),
                                  [](const UserFormat &r) {
                                      EXPECT_EQ(r.SeparateColumns, 1);
                                      EXPECT_EQ(FormulaBytes(r.I1Formula), "_Cz");
                                  }},
                      SpecialCase{"RelativeEnergy", withFields("w", "rel", "C"),
                                  [](const UserFormat &r) {
                                      EXPECT_EQ(r.EnergyKind, 2);
                                      // The word rel is not kept: the record gets the energy
                                      // column A and the kind 2, whereas k below stays as the
                                      // text.
                                      EXPECT_STREQ(r.EnergyText, "A");
                                  }},
                      SpecialCase{"WaveNumber", withFields("w", "k", "C"),
                                  [](const UserFormat &r) {
                                      EXPECT_EQ(r.EnergyKind, 1);
                                      EXPECT_STREQ(r.EnergyText, "k");
                                  }},
                      SpecialCase{"WordEndingWithAnd", withFields("KommentareAND", "A", "C"),
                                  [](const UserFormat &r) {
                                      EXPECT_STREQ(r.UniqueWord1, "Kommentare");
                                      EXPECT_STREQ(r.UniqueWord2, "");
                                  }},
                      SpecialCase{"LongTextsKeep31Characters",
                                  withFields(std::string(40, 'u') + "AND" + std::string(40, 'v'),
                                             "A", "C", std::string(40, 'h')),
                                  [](const UserFormat &r) {
                                      // Each text keeps 31 characters and a terminating zero. The
                                      // words must be split at AND before they are cut: the first
                                      // word alone has 40 characters, so cutting first would lose
                                      // the second.
                                      EXPECT_EQ(std::string(r.HeaderParam), std::string(31, 'h'));
                                      EXPECT_EQ(std::string(r.UniqueWord1), std::string(31, 'u'));
                                      EXPECT_EQ(std::string(r.UniqueWord2), std::string(31, 'v'));
                                  }}),
    [](const auto &info) { return info.param.name; });

struct RejectedCase {
    const char *name;
    std::string format;
};

class Rejected : public ::testing::TestWithParam<RejectedCase> {};

TEST_P(Rejected, FormatIsUnreadable) {
    SKIP_WITHOUT_FORMULAS();
    UserFormat r;
    // Reading the unchanged format first shows that the module and exprcalc work, so the refusal
    // below comes from the changed field.
    ASSERT_TRUE(Module().canReadUserFormat(example().c_str(), &r)) << "the base format reads";
    EXPECT_FALSE(Module().canReadUserFormat(GetParam().format.c_str(), &r));
}

// Puts one field into the example format. The index must lie from 0 to 13, as it is not checked.
std::string replaced(std::string_view field, int index) {
    std::vector<std::string> fields{"Example(TORNEK)",
                                    "1",
                                    "22",
                                    "Kommentare",
                                    "A",
                                    "0",
                                    "3",
                                    "",
                                    "",
                                    "",
                                    "",
                                    "F/D",
                                    "G/D",
                                    ""};
    fields[static_cast<size_t>(index)] = field;
    std::string text = fields[0];
    for (size_t i = 1; i < fields.size(); ++i)
        text += '\xFA' + fields[i];
    return text;
}

// The last case drops the final byte of the example, which is the separator before the empty
// reference: that field may be empty, but its separator must be there. In ColumnRangeReversed the
// columns run from 5 down to 3.
INSTANTIATE_TEST_SUITE_P(
    Table, Rejected,
    ::testing::Values(
        RejectedCase{"None", "none"}, RejectedCase{"NoSeparator", "Example(TORNEK)"},
        RejectedCase{"EmptyText", ""}, RejectedCase{"HeaderKindNotADigit", replaced("x", 1)},
        RejectedCase{"HeaderKindTwoCharacters", replaced("12", 1)},
        RejectedCase{"EnergyFormulaFails", replaced("A+", 4)},
        RejectedCase{"EnergyEmpty", replaced("", 4)}, RejectedCase{"UnitMissing", replaced("", 5)},
        RejectedCase{"FormatDigitNotADigit", replaced("x", 6)},
        RejectedCase{"ExtraValueNotANumber", replaced("abc", 7)},
        RejectedCase{"ExtraValueTrailingText", replaced("1.5x", 8)},
        RejectedCase{"ExtraFormulaFails", replaced("s*", 9)},
        RejectedCase{"I0FormulaFails", replaced("(F/D", 11)},
        RejectedCase{"I1FormulaFails", replaced("G/", 12)},
        RejectedCase{"ColumnRangeReversed", replaced("_Col5Col3", 12)},
        RejectedCase{"ColumnRangeOneColumn", replaced("_C", 12)},
        RejectedCase{"ColumnRangeNotLetters", replaced("_35", 12)},
        RejectedCase{"ReferenceFails", replaced("A+", 13)},
        RejectedCase{"NoSeparatorAfterI1", example().substr(0, example().size() - 1)}),
    [](const auto &info) { return info.param.name; });

TEST(CanReadUserFormat, EveryHeaderDigitIsAccepted) {
    // 1, 2 and 3 name the kinds of header; any other digit means a file without a header.
    SKIP_WITHOUT_FORMULAS();
    for (char digit = '0'; digit <= '9'; ++digit) {
        UserFormat r;
        EXPECT_TRUE(Module().canReadUserFormat(replaced(std::string(1, digit), 1).c_str(), &r))
            << digit;
        // The digit is stored as its value, so 7 gives 7 and is not folded into a common kind.
        EXPECT_EQ(r.HeaderKind, digit - '0');
    }
}

TEST(CanReadUserFormat, FormatsLongerThan255CharactersAreRefused) {
    SKIP_WITHOUT_FORMULAS();
    std::string reference = "A";
    // The example has 50 characters, so the length starts at 51 with the single A and grows by 2,
    // reaching exactly 255. Since the example ends with a separator, the added text is its
    // reference field.
    while (example().size() + reference.size() < 255)
        reference += "+A";
    std::string format = example() + reference;
    ASSERT_EQ(format.size(), 255u);
    UserFormat r;
    EXPECT_TRUE(Module().canReadUserFormat(format.c_str(), &r));
    // Two more characters make 257. The added +A follows the pattern accepted just above, so the
    // length is what gets refused.
    EXPECT_FALSE(Module().canReadUserFormat((format + "+A").c_str(), &r));
}

// Without exprcalc beside it, dataread reads no format and recognises the rest as usual.
// Records are kept by the text of their format: a text read again gives the same record,
// whatever was read between, and another text in the same place is read for itself.
TEST(CanReadUserFormat, EachTextGivesItsOwnRecordEveryTime) {
    SKIP_WITHOUT_FORMULAS();
    std::vector<char> text(512, 0);
    // Every text is copied to the same address, so a record looked up by pointer instead of by
    // content would be the wrong one. Clearing first removes the tail of a longer earlier text; a
    // format must stay below 512 bytes to keep its terminating zero.
    auto read = [&text](const std::string &format, UserFormat &r) {
        std::fill(text.begin(), text.end(), 0);
        std::copy(format.begin(), format.end(), text.begin());
        return Module().canReadUserFormat(text.data(), &r);
    };
    UserFormat first, other, again;
    ASSERT_TRUE(read(example(), first));
    ASSERT_TRUE(read(replaced("Beamline", 3), other));
    EXPECT_EQ(std::string(other.UniqueWord1), "Beamline");
    EXPECT_NE(std::memcmp(&first, &other, sizeof first), 0);
    // A refused text in between must not disturb the record kept for the example.
    EXPECT_FALSE(read(replaced("A+", 4), again));
    ASSERT_TRUE(read(example(), again));
    // The records start uninitialised and are compared whole, so the call has to set every byte,
    // including those behind the ends of the texts.
    EXPECT_EQ(std::memcmp(&first, &again, sizeof first), 0);
}

TEST(MissingFormulaLibrary, FormatsAreUnreadableAndNothingCrashes) {
    ScratchDirectory dir;
    // Only dataread.so is copied, so the directory it is loaded from holds no exprcalc.so.
    std::filesystem::copy_file(std::string(ORVEN_BIN_DIR) + "/dataread.so",
                               dir.file("dataread.so"));
    // Declared after the directory, so the module is closed before its file is removed.
    auto alone = Dataread::open(dir.path());
    ASSERT_TRUE(alone->canReadUserFormat);
    UserFormat r;
    EXPECT_FALSE(alone->canReadUserFormat(example().c_str(), &r));

    // This format's header sign and word both occur in the first data line, so recognition meets a
    // fitting format that it cannot compile.
    std::string formats =
        "[Formats]\r\nFormat1=" +
        Format({"F", "2", "#", "word", "A", "0", "3", "", "", "", "", "B", "C", ""}) + "\r\n";
    std::string data = "# word\r\n8900 0.1\r\n8900.5 0.2\r\n8901 0.3\r\n";
    uint8_t everything[32];
    std::memset(everything, 0xFF, sizeof everything);
    int16_t type = 0;
    // The settings file orven.ini is never written, so the call also has to manage without it.
    EXPECT_TRUE(alone->determineType(everything, dir.write("a.dat", data).c_str(),
                                     dir.file("orven.ini").c_str(),
                                     dir.write("formats.ini", formats).c_str(), &type, &r, 1, 0));
    EXPECT_EQ(type, 102);
}

} // namespace
} // namespace dataread_test
