// The formats dialog's rules without the dialog: the format string made from the fields, the
// checks and messages of collecting, the example and the template, and New, Up, Down, choosing
// and OK over the 50 positions of formats.ini.
#include "rules_support.h"

#include "spectra/formatseditor.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orven;

namespace orven {
// Prints messages readably in failed checks of the rules behind the formats dialog. ComposeFormat
// joins fields into one string, ReadFormatFields takes it apart again, and CollectFormat first
// checks that the fields can be stored. FormatsEditor keeps its own list of positions and collects
// the fields on display before it adds, switches or accepts, so fields that fail the checks stop
// the action. Only accept changes the profile handed to it. Tests that check formulas use the
// FormatsRules fixture, which needs the bound modules; plain string tests do without it.
void PrintTo(const FormatMessage &m, std::ostream *out) {
    *out << '"' << m.text << "\" (" << m.caption << (m.beep ? ", beep)" : ")");
}
} // namespace orven

namespace {

const std::string Sep(1, FormatSeparator);

// Separators go only between fields, so an empty last field leaves one at the end: "a" and "" give
// "a" followed by the separator.
std::string joined(std::initializer_list<std::string> fields) {
    std::string text;
    for (const std::string *f = fields.begin(); f != fields.end(); ++f)
        text += (f == fields.begin() ? "" : Sep) + *f;
    return text;
}

// Valid as it stands. The collecting cases each change a fresh copy, so a refusal can be traced to
// that one change.
FormatFields sampleFields() {
    FormatFields f;
    f.name = "Beamline 7";
    f.headerKind = 2;
    f.headerText = "#";
    f.uniqueWord1 = "BL7";
    f.energy = "Col1";
    f.i0 = "Col2";
    f.i1 = "Col3/Col2";
    return f;
}

// The fields with a name that makes their string exactly `size` bytes long.
FormatFields withLength(FormatFields f, size_t size) {
    // The size must not be below the present length, because the unsigned difference would wrap to
    // a huge count. Only the name grows, so the formulas stay valid and the length alone is
    // tested.
    f.name += std::string(size - ComposeFormat(f).size(), 'n');
    return f;
}

class FormatsRules : public ::testing::Test {
protected:
    void SetUp() override {
        if (!rules_test::BindFormatModules())
            GTEST_SKIP() << "exprcalc and dataread cannot be bound from " << ORVEN_BIN_DIR;
    }
};

TEST(FormatString, FieldsAreJoinedWithTheUnitTheDigitAndFourEmptyExtraFields) {
    EXPECT_EQ(ComposeFormat(ExampleFormat()),
              joined({"Example(TORNEK)", "1", "22", "Kommentare", "A", "0", "3", "", "", "", "",
                      "F/D", "G/D", ""}));
    EXPECT_EQ(ComposeFormat(NewFormatTemplate()), joined({"Name of new format", "2", "#", "", "A",
                                                          "0", "3", "", "", "", "", "B", "C", ""}));
    // Without a reference the string ends with the separator after i1.
    EXPECT_EQ(ComposeFormat(ExampleFormat()).back(), FormatSeparator);

    // From here the optional parts are filled one after another, so that each can be found at its
    // place in the joined string.
    FormatFields f = sampleFields();
    f.uniqueWord2 = "scan";
    f.energyUnit = '3';
    f.separateColumns = true;
    f.firstColumn = "Col3";
    f.lastColumn = "Col7";
    f.reference = "Col9";
    // Two unique words share one field, joined by AND. The column pair, marked by an underscore,
    // replaces the i1 formula, so the sample's "Col3/Col2" does not appear; energy unit '3' stands
    // before the fixed digit.
    EXPECT_EQ(ComposeFormat(f), joined({"Beamline 7", "2", "#", "BL7ANDscan", "Col1", "3", "3", "",
                                        "", "", "", "Col2", "_Col3Col7", "Col9"}));
}

TEST(FormatString, TheNameIsTheTextBeforeTheFirstSeparator) {
    EXPECT_EQ(FormatNameOf(ComposeFormat(ExampleFormat())), "Example(TORNEK)");
    EXPECT_EQ(FormatNameOf("no separator"), "no separator");
    EXPECT_TRUE(IsTemplateName("Name of new format"));
    // Only the beginning is compared, and with regard to case, as the next check shows.
    EXPECT_TRUE(IsTemplateName("Name of new format, renamed later"));
    EXPECT_FALSE(IsTemplateName("name of new format"));
}

TEST_F(FormatsRules, AFormatReadBackGivesTheFieldsItWasMadeFrom) {
    FormatFields keV = sampleFields();
    keV.energyUnit = '3';
    FormatFields columns = sampleFields();
    columns.separateColumns = true;
    // The string holds the column pair in the place of i1, so a formula left here could not be
    // read back and the comparison would fail.
    columns.i1.clear();
    columns.firstColumn = "Col3";
    columns.lastColumn = "Col12";
    FormatFields letters = columns;
    // Single letters test that the pair can be split without the word Col to mark where the second
    // column begins.
    letters.firstColumn = "C";
    letters.lastColumn = "G";
    FormatFields words = sampleFields();
    words.uniqueWord2 = "Sample";
    words.reference = "ln(Col4/Col3)";
    for (const FormatFields &f :
         {ExampleFormat(), NewFormatTemplate(), keV, columns, letters, words}) {
        std::optional<FormatFields> read = ReadFormatFields(ComposeFormat(f));
        ASSERT_TRUE(read) << f.name;
        EXPECT_EQ(*read, f) << f.name;
    }
    // Neither the mark of an empty position nor a bare name without separators makes a format.
    EXPECT_FALSE(ReadFormatFields("none"));
    EXPECT_FALSE(ReadFormatFields("just a name"));
}

struct CollectCase {
    const char *what;
    std::function<void(FormatFields &)> change;
    std::vector<FormatMessage> messages; ///< empty: refused without a word, unless `stored`
    bool stored = false;
};

TEST_F(FormatsRules, CollectingChecksTheFieldsAndSaysWhyAFormatIsRefused) {
    // Messages about refused formats share a caption and beep. The one about the template's name
    // has a caption of its own and does not beep.
    auto refused = [](const char *text) { return FormatMessage{text, "Cannot save format", true}; };
    const FormatMessage dummy{"Replace dummy format name \"Name of new format\" by meaningful name",
                              "Edit format name", false};
    // One length on each side of the limit of 31 characters for header texts and unique words.
    const std::string word31(31, 'w'), word32(32, 'w');
    // Checks the helper first: if withLength missed its size, the two cases at the limit of 255
    // would test something else.
    ASSERT_EQ(ComposeFormat(withLength(sampleFields(), 255)).size(), 255u);
    ASSERT_EQ(ComposeFormat(withLength(sampleFields(), 256)).size(), 256u);
    // Two kinds of refusal are told apart: a missing required field is refused silently, while a
    // wrong formula, a text that is too long or the template's name is explained by a message.
    const CollectCase cases[] = {
        {"complete", [](FormatFields &) {}, {}, true},
        {"no name", [](FormatFields &f) { f.name.clear(); }, {}},
        {"template name", [](FormatFields &f) { f.name = "Name of new format"; }, {dummy}},
        {"template name and more",
         [](FormatFields &f) { f.name = "Name of new format 2"; },
         {dummy}},
        {"no header kind", [](FormatFields &f) { f.headerKind = 0; }, {}},
        {"empty header", [](FormatFields &f) { f.headerText.clear(); }, {}},
        {"header none", [](FormatFields &f) { f.headerText = "none"; }, {}},
        {"no energy", [](FormatFields &f) { f.energy.clear(); }, {}},
        {"no i0", [](FormatFields &f) { f.i0.clear(); }, {}},
        {"no i1", [](FormatFields &f) { f.i1.clear(); }, {}},
        {"separate without last column",
         [](FormatFields &f) {
             // The sample's i1 formula is still set, yet the format is refused: with separate
             // columns both ends of the range count and i1 does not.
             f.separateColumns = true;
             f.firstColumn = "Col3";
         },
         {}},
        {"separate columns",
         [](FormatFields &f) {
             f.separateColumns = true;
             f.i1.clear();
             f.firstColumn = "Col3";
             // A letter and a Col number may be mixed in one range; F is the sixth column.
             f.lastColumn = "F";
         },
         {},
         true},
        {"separate columns that are none",
         [](FormatFields &f) {
             f.separateColumns = true;
             f.firstColumn = "Col3";
             // The bad column is reported under i1, because the pair takes the place of that
             // formula in the string.
             f.lastColumn = "Col53";
         },
         {refused("Wrong formula format for i1")}},
        {"bad energy",
         [](FormatFields &f) { f.energy = "Col1+"; },
         {refused("Wrong formula format for energy")}},
        {"bad i0",
         [](FormatFields &f) { f.i0 = "(Col2"; },
         {refused("Wrong formula format for i0")}},
        {"bad i1",
         [](FormatFields &f) { f.i1 = "Col3/"; },
         {refused("Wrong formula format for i1")}},
        {"bad reference",
         [](FormatFields &f) { f.reference = "Col4*"; },
         {refused("Wrong formula format for aux curve")}},
        // Passes the check with 26 letters but reads as E*x*p(A) with 52: it would never load.
        {"formula read with 52 letters",
         [](FormatFields &f) { f.energy = "Exp(Col1)"; },
         {refused("Wrong formula format for energy")}},
        {"reference read with 52 letters",
         [](FormatFields &f) { f.reference = "Ln(Col4)"; },
         {refused("Wrong formula format for aux curve")}},
        {"header of 31", [&](FormatFields &f) { f.headerText = word31; }, {}, true},
        {"header of 32",
         [&](FormatFields &f) { f.headerText = word32; },
         {refused("The header text may hold at most 31 characters")}},
        {"second word of 32",
         [&](FormatFields &f) { f.uniqueWord2 = word32; },
         {refused("A unique word may hold at most 31 characters")}},
        {"string of 255", [](FormatFields &f) { f = withLength(f, 255); }, {}, true},
        {"string of 256",
         [](FormatFields &f) { f = withLength(f, 256); },
         {refused("The format may hold at most 255 characters: shorten its texts")}},
    };
    for (const CollectCase &c : cases) {
        // Starts from valid fields in each round, so no change carries over into the next case.
        FormatFields f = sampleFields();
        c.change(f);
        CollectedFormat collected = CollectFormat(f);
        EXPECT_EQ(collected.format.has_value(), c.stored) << c.what;
        if (collected.format) {
            EXPECT_EQ(*collected.format, ComposeFormat(f)) << c.what;
        }
        // Compared for stored formats as well: success must be silent, and a silent refusal must
        // not gain a message.
        EXPECT_EQ(collected.messages, c.messages) << c.what;
    }
}

platform::Profile formatsFile(std::initializer_list<std::string> formats) {
    platform::Profile p;
    int n = 0;
    for (const std::string &f : formats)
        p.set("Formats", FormatKey(++n), f);
    return p;
}

std::string named(const std::string &name) {
    FormatFields f = sampleFields();
    f.name = name;
    return ComposeFormat(f);
}

TEST_F(FormatsRules, AnEmptyFormatsFileOffersTheExample) {
    // Type 102 is not a user format, so nothing in the list corresponds to it and the example is
    // shown.
    FormatsEditor editor(platform::Profile{}, 102);
    EXPECT_EQ(editor.count(), 1);
    EXPECT_EQ(editor.name(0), "Example(TORNEK)");
    ASSERT_TRUE(editor.shownFields());
    EXPECT_EQ(*editor.shownFields(), ExampleFormat());
    EXPECT_FALSE(editor.canMoveUp());
    EXPECT_FALSE(editor.canMoveDown());
}

TEST_F(FormatsRules, TheListEndsAtTheFirstEmptyPositionAndShowsTheCallersFormat) {
    // The "none" at the fourth position ends the list, so "five" is not offered although it is
    // stored.
    const platform::Profile formats =
        formatsFile({named("one"), named("two"), named("three"), "none", named("five")});
    struct {
        // Types count from 112: 113 gives 113 - 112 = 1, the second format. Types beyond the list,
        // such as 115, and types that are no user formats, such as 102, show the last entry, index
        // 2.
        int type, shown;
    } cases[] = {{112, 0}, {113, 1}, {114, 2}, {115, 2}, {116, 2}, {102, 2}, {100, 2}};
    for (auto c : cases) {
        FormatsEditor editor(formats, c.type);
        EXPECT_EQ(editor.count(), 3);
        EXPECT_EQ(editor.shown(), c.shown) << c.type;
    }
    // Index 1 of three, the middle one, is the only place from which both moves are possible.
    FormatsEditor editor(formats, 113);
    EXPECT_TRUE(editor.canMoveUp());
    EXPECT_TRUE(editor.canMoveDown());
}

TEST_F(FormatsRules, MovingTheThirdFormatUpWritesItUnderTheSecondKey) {
    const std::string one = named("one"), two = named("two"), three = named("three");
    platform::Profile file = formatsFile({one, two, three});
    // Type 114 shows index 2, the third format. Moving it up swaps it with the second, and the
    // selection goes along.
    FormatsEditor editor(file, 114);
    editor.moveUp();
    EXPECT_EQ(editor.shown(), 1);
    EXPECT_EQ(editor.name(1), "three");
    ASSERT_TRUE(editor.shownFields());
    // The move has so far touched only the editor's own list; accepting writes the new order into
    // the profile.
    FormatsOutcome ok = editor.accept(*editor.shownFields(), file);
    EXPECT_TRUE(ok.ok);
    EXPECT_TRUE(ok.messages.empty());
    EXPECT_EQ(file.value("Formats", "Format1"), one);
    EXPECT_EQ(file.value("Formats", "Format2"), three);
    EXPECT_EQ(file.value("Formats", "Format3"), two);
    editor.moveDown();
    // The first call brings the format back to index 2, and the second finds no place below it.
    editor.moveDown(); // already the last: nothing happens
    EXPECT_EQ(editor.shown(), 2);
    EXPECT_EQ(editor.name(2), "three");
}

TEST_F(FormatsRules, ANewFormatLeftUnnamedIsRefusedAndNothingIsWritten) {
    platform::Profile file = formatsFile({named("one")});
    const std::string before = file.serialize();
    FormatsEditor editor(file, 112);
    // The fields on display are collected first. As "one" is valid, the template is then appended
    // and shown.
    FormatsOutcome added = editor.addNew(*editor.shownFields());
    EXPECT_TRUE(added.ok);
    EXPECT_EQ(editor.count(), 2);
    EXPECT_EQ(editor.shown(), 1);
    ASSERT_TRUE(editor.shownFields());
    EXPECT_EQ(*editor.shownFields(), NewFormatTemplate());

    // The template goes back unchanged, and its name alone is reason to refuse it.
    FormatsOutcome ok = editor.accept(*editor.shownFields(), file);
    EXPECT_FALSE(ok.ok);
    ASSERT_EQ(ok.messages.size(), 1u);
    EXPECT_EQ(ok.messages[0].caption, "Edit format name");
    // Nothing at all may be written, not even the valid first format.
    EXPECT_EQ(file.serialize(), before);

    FormatFields renamed = NewFormatTemplate();
    renamed.name = "Beamline 8";
    // The refusal left the editor usable: the same editor accepts the new format once it has a
    // name.
    EXPECT_TRUE(editor.accept(renamed, file).ok);
    EXPECT_EQ(file.value("Formats", "Format2"), ComposeFormat(renamed));
}

TEST_F(FormatsRules, AFormatThatCannotBeCollectedKeepsTheUserOnIt) {
    platform::Profile file = formatsFile({named("one"), named("two")});
    FormatsEditor editor(file, 112);
    FormatFields broken = *editor.shownFields();
    broken.i0 = "Col2+";
    // Wrapped in std::function because two lambdas have different types and a braced list needs
    // one. Both actions run on the same editor, so the second also shows that the first left the
    // selection and the count alone.
    for (auto action : {std::function<FormatsOutcome()>([&] { return editor.choose(1, broken); }),
                        std::function<FormatsOutcome()>([&] { return editor.addNew(broken); })}) {
        FormatsOutcome outcome = action();
        EXPECT_FALSE(outcome.ok);
        // The first message names the faulty field, the second the format that could not be saved.
        ASSERT_EQ(outcome.messages.size(), 2u);
        EXPECT_EQ(outcome.messages[0].text, "Wrong formula format for i0");
        EXPECT_EQ(outcome.messages[1], (FormatMessage{"Cannot save format  'one '", "Error"}));
        EXPECT_EQ(editor.shown(), 0);
        EXPECT_EQ(editor.count(), 2);
        // A format that cannot be collected leaves "none" in its position in the editor; the
        // mended fields below fill it again.
        EXPECT_EQ(editor.position(0), "none");
    }
    FormatFields mended = broken;
    mended.i0 = "Col2";
    // Collects the mended fields into position 0 before showing position 1.
    EXPECT_TRUE(editor.choose(1, mended).ok);
    EXPECT_EQ(editor.shown(), 1);
    EXPECT_EQ(editor.position(0), ComposeFormat(mended));
}

TEST_F(FormatsRules, OkWritesEveryFormatAndLeavesEmptyPositionsAlone) {
    // The gap at the second position hides the third format from the list, but it is still in the
    // file and must survive OK.
    platform::Profile file = formatsFile({named("one"), "none", named("old three")});
    FormatsEditor editor(file, 112);
    FormatFields one = *editor.shownFields();
    one.uniqueWord1 = "changed";
    EXPECT_TRUE(editor.accept(one, file).ok);
    EXPECT_EQ(file.value("Formats", "Format1"), ComposeFormat(one));
    EXPECT_EQ(file.value("Formats", "Format2"), "none");
    EXPECT_EQ(file.value("Formats", "Format3"), named("old three"));
    // No key is added for a position that the file did not have.
    EXPECT_FALSE(file.value("Formats", "Format4"));
}

TEST_F(FormatsRules, NoNewFormatBeyondTheFiftiethPosition) {
    platform::Profile file;
    for (int n = 1; n <= UserFormatPositions; ++n)
        file.set("Formats", FormatKey(n), named("f" + std::to_string(n)));
    // Type 161 is the last position: 161 - 112 = 49, counted from 0.
    FormatsEditor editor(file, 161);
    EXPECT_EQ(editor.count(), 50);
    // The fields passed are valid, so only the full list can be the reason for the refusal.
    FormatsOutcome outcome = editor.addNew(*editor.shownFields());
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(editor.count(), 50);
    EXPECT_EQ(editor.shown(), 49);
}

} // namespace
