// A format defined from a file that no format recognises: the preview of its rows under their
// labels, the format made of the columns picked, its place in formats.ini, and the reading and
// recognition of files of its layout.
#include "rules_support.h"
#include "unknownlayout.h"

#include "spectra/dropfiles.h"
#include "spectra/formatdefinition.h"
#include "spectra/formatseditor.h"

#include "platform/profile.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orven;

namespace {

// Takes a file of unknown layout through the whole path to a stored format. PreviewDataFile finds
// the header, the labels and the rows, SuggestedChoice proposes columns from them, and
// DefineFormat turns preview and choice into format fields and a mode. StoreUserFormat then puts
// the format into formats.ini, where DetermineDataType finds it for later files. The fixture
// writes two files of one layout from shared data and skips the tests if that data or the formula
// modules are unavailable.
constexpr int16_t UnknownType = 100;

class FormatDefinition : public ::testing::Test {
protected:
    void SetUp() override {
        if (!rules_test::BindFormatModules())
            GTEST_SKIP() << "exprcalc and dataread cannot be bound from " << ORVEN_BIN_DIR;
        app.SettingsPath = dir.file("orven.ini");
        app.FormatsPath = dir.file("formats.ini");
        app.DefaultSpectrum = CreateSpectrum("none", SpectrumKind::ParametersOnly, nullptr, "none");
        // An empty path reports that the shared data is missing, which skips the test instead of
        // failing it.
        first = rules_test::WriteUnknownLayout(dir.path(), "tipb_a.dat");
        if (first.empty())
            GTEST_SKIP() << "shared data not found: " << ORVEN_SHARED_DATA << "/xas/tipb.305";
        // The last argument makes a file that differs from the first: it lacks the first ten rows
        // of the shared data. Recognition thus has to rest on the layout and not on equal content.
        second = rules_test::WriteUnknownLayout(dir.path(), "tipb_b.dat", true);
    }

    DataFilePreview preview(const std::string &path) {
        std::optional<DataFilePreview> p = PreviewDataFile(path);
        EXPECT_TRUE(p.has_value()) << path;
        // Falls back to an empty preview, so a failed one is reported by the check above without
        // an empty optional being dereferenced.
        return p.value_or(DataFilePreview{});
    }
    int16_t typeOf(const std::string &path) {
        return DetermineDataType(app, path, SpectrumTypes()).type;
    }
    /// The file read as a spectrum of `type` in `modeTF`.
    std::unique_ptr<Spectrum> read(const std::string &path, int16_t type, int16_t modeTF) {
        auto s = NewSpectrumFor(app, path, type);
        s->Params.ModeTF = modeTF;
        // Answers questions about wrong data in place of a user by skipping the spectrum, so a bad
        // read cannot halt the test and shows up in ReadFailed.
        FixedAnswerHost host(WrongDataAnswer::SkipSpectrum);
        ReadSpectrum(ReadContextOf(app, host), *s);
        return s;
    }

    rules_test::TempDir dir;
    AppState app;
    std::string first, second;
};

TEST_F(FormatDefinition, ThePreviewShowsTheFirstRowsUnderTheLabelsOfTheirColumns) {
    const DataFilePreview p = preview(first);
    EXPECT_EQ(p.firstDataLine, 15);
    EXPECT_EQ(p.headerLines.size(), 14u);
    EXPECT_EQ(p.labelLine, rules_test::UnknownLabelLine);
    EXPECT_TRUE(p.labelled);
    EXPECT_EQ(p.labels, (std::vector<std::string>{"mono_x", "ch_a", "ch_b", "ch_c"}));
    ASSERT_EQ(p.rows.size(), 20u);
    EXPECT_EQ(p.rows.front(), (std::vector<double>{4765.99, 51437, 32771, -12}));
    // Column choices count from 0, and -1 means that none was found.
    EXPECT_EQ(p.energy, -1) << "no label names the energy";
}

TEST_F(FormatDefinition, LabelsThatNameTheirColumnsSuggestThem) {
    const std::string path = dir.write("named.dat", "# a scan\n#  energy  i0  itrans  irefer\n"
                                                    "8979 100 50 25\n8980 100 49 24\n");
    // The labels decide here: energy, i0, itrans and irefer become columns 0, 1, 2 and 3, and the
    // format takes its name from the file without the extension.
    const ColumnChoice c = SuggestedChoice(preview(path), path);
    EXPECT_EQ(c.name, "named");
    EXPECT_EQ(c.energy, 0);
    EXPECT_FALSE(c.keV);
    EXPECT_EQ(c.signal, Signal::Transmission);
    EXPECT_EQ(c.i0, 1);
    EXPECT_EQ(c.signal1, 2);
    EXPECT_EQ(c.reference, 3);

    // "run 7" gives no labels for the columns, so they are taken in order: energy, i0, signal. The
    // fourth column stays unassigned rather than being guessed to be a reference.
    const std::string unnamed = dir.write("kev.dat", "run 7\n6.539 1 5 7\n6.540 1 5 7\n");
    const ColumnChoice k = SuggestedChoice(preview(unnamed), unnamed);
    EXPECT_TRUE(k.keV) << "energies below 100 are keV";
    EXPECT_EQ(k.energy, 0);
    EXPECT_EQ(k.i0, 1);
    EXPECT_EQ(k.signal1, 2);
    EXPECT_EQ(k.reference, -1);
}

TEST_F(FormatDefinition, EachSignalGivesItsFormulasAndMode) {
    // Choices count columns from 0 while formulas count from 1, so reference 3 becomes Col4.
    // Transmission takes logarithms and mode 1; the two others use mode 2, where the reference is
    // the plain column. A ready mu needs no division, so its i0 is the constant 1.
    struct Case {
        Signal signal;
        int reference;
        std::string i0, i1, ref;
        int16_t mode;
        std::string summary;
    } cases[] = {
        {Signal::Transmission, -1, "Col2", "Col3", "", 1, "E = Col1 eV,  mu = ln(Col2/Col3)"},
        {Signal::Transmission, 3, "Col2", "Col3", "ln(Col3/Col4)", 1,
         "E = Col1 eV,  mu = ln(Col2/Col3),  reference = ln(Col3/Col4)"},
        {Signal::Fluorescence, 3, "Col2", "Col3", "Col4", 2,
         "E = Col1 eV,  mu = Col3/Col2,  reference = Col4"},
        {Signal::Mu, -1, "1", "Col3", "", 2, "E = Col1 eV,  mu = Col3"},
    };
    const DataFilePreview p = preview(first);
    for (const Case &c : cases) {
        // The suggestion supplies energy, i0 and signal columns by position, as these labels name
        // none of them; only the signal and the reference vary between cases.
        ColumnChoice choice = SuggestedChoice(p, first);
        choice.signal = c.signal;
        choice.reference = c.reference;
        const DefinedFormat d = DefineFormat(p, choice);
        EXPECT_EQ(d.fields.energy, "Col1");
        EXPECT_EQ(d.fields.i0, c.i0);
        EXPECT_EQ(d.fields.i1, c.i1);
        EXPECT_EQ(d.fields.reference, c.ref);
        EXPECT_EQ(d.modeTF, c.mode);
        EXPECT_EQ(ChoiceSummary(choice), c.summary);
        // The generated fields must pass the same checks as fields typed into the formats dialog.
        EXPECT_TRUE(CollectFormat(d.fields).format.has_value()) << c.summary;
    }
}

TEST_F(FormatDefinition, TheHeaderEndsAtTheLabelLineWhichAlsoRecognisesTheLayout) {
    const DefinedFormat d = DefineFormat(preview(first), SuggestedChoice(preview(first), first));
    EXPECT_EQ(d.fields.headerKind, 3);
    // The label line goes on with ch_b and ch_c, but a header text holds at most 31 characters.
    // The text up to ch_a takes 26, and ch_b no longer fits.
    EXPECT_EQ(d.fields.headerText, "#     mono_x          ch_a");
    EXPECT_EQ(d.fields.uniqueWord1, d.fields.headerText);
    EXPECT_EQ(d.fields.uniqueWord2, "");
    // '0' stands for eV; the energies start at 4765.99, well above the limit of 100 below which
    // keV is assumed.
    EXPECT_EQ(d.fields.energyUnit, '0');
}

TEST_F(FormatDefinition, AHeaderWhoseLastLineIsNotItsLabelLineIsCountedInLines) {
    // Kind 1 ends the header after a number of lines, so its header text is that number; kind 3
    // ends it at the line holding the text. Text is usable only if no row contains it: "E" also
    // occurs in 1.0E+03, so that header is counted as 1 line.
    struct Case {
        std::string text;
        int kind;
        std::string header, word;
    } cases[] = {
        // a comment after the labels: the labels still name the layout
        {"#L E A B\n# comment\n1 2 3\n2 2 3\n", 1, "2", "#L E A B"},
        // the text of the last header line occurs in rows too
        {"E\n1.0E+03 2\n1.1E+03 3\n", 1, "1", "E"},
        // a header text repeated within the header is still the header
        {"ch1 ch2\nch1 ch2\n1 2\n2 3\n", 3, "ch1 ch2", "ch1 ch2"},
        // no header at all: nothing to recognise a file by
        {"1 2 3\n2 3 4\n", 1, "0", ""},
        // a unique word stops before the "AND" that would split it
        {"# BANDS x y\n1 2 3\n2 3 4\n", 3, "# B", "# B"},
    };
    for (const Case &c : cases) {
        const std::string path = dir.write("header.dat", c.text);
        const DataFilePreview p = preview(path);
        const FormatFields f = DefineFormat(p, SuggestedChoice(p, path)).fields;
        EXPECT_EQ(f.headerKind, c.kind) << c.text;
        EXPECT_EQ(f.headerText, c.header) << c.text;
        EXPECT_EQ(f.uniqueWord1, c.word) << c.text;
    }
}

TEST_F(FormatDefinition, TheStoredFormatReadsTheFileAndRecognisesTheNextOfItsLayout) {
    // Both files must be unknown beforehand, or recognising them later would prove nothing about
    // the stored format.
    ASSERT_EQ(typeOf(first), UnknownType);
    ASSERT_EQ(typeOf(second), UnknownType);
    const DataFilePreview p = preview(first);
    ColumnChoice choice = SuggestedChoice(p, first);
    choice.name = "Ti scans";
    const DefinedFormat d = DefineFormat(p, choice);
    const StoredFormat stored = StoreUserFormat(app.FormatsPath, d.fields);
    ASSERT_EQ(stored.type, FirstUserFormatType) << "the first position of an empty formats.ini";
    EXPECT_TRUE(stored.messages.empty());
    EXPECT_EQ(platform::ReadProfileString(app.FormatsPath, FormatsSection, "Format1", ""),
              *CollectFormat(d.fields).format);

    EXPECT_EQ(typeOf(first), stored.type);
    EXPECT_EQ(typeOf(second), stored.type) << "the next file of the layout is recognised";

    const std::vector<rules_test::TipbRow> rows = rules_test::TipbRows();
    auto s = read(second, stored.type, d.modeTF);
    ASSERT_FALSE(s->ReadFailed);
    // LastIndex counts from 0, hence the + 1. The second file has ten rows fewer than the shared
    // data.
    ASSERT_EQ(s->LastIndex + 1, static_cast<int>(rows.size()) - 10);
    for (int i = 0; i <= s->LastIndex; i += 50) {
        // Shifted by the ten missing rows: point 50 of the spectrum is row 60 of the shared data.
        const rules_test::TipbRow &row = rows[static_cast<size_t>(i + 10)];
        EXPECT_DOUBLE_EQ((*s->EnergyRaw)[i], row.energy);
        // Computed again from the raw currents. The tolerance allows for rounding in the formula
        // module, while the energy above is only copied.
        EXPECT_NEAR((*s->InitialMu)[i], std::log(row.i0 / row.i1), 1e-12);
    }

    // Storing an identical format returns the type of the position it already has.
    EXPECT_EQ(StoreUserFormat(app.FormatsPath, d.fields).type, stored.type)
        << "the same format is not stored twice";
}

TEST_F(FormatDefinition, AnEnergyInKeVIsReadInEV) {
    const std::string path =
        dir.write("kev.dat", "#  e_kev  m0  m1\n6.539 100 50\n6.540 100 49\n6.541 100 48\n"
                             "6.542 100 47\n6.543 100 46\n6.544 100 45\n");
    const DataFilePreview p = preview(path);
    ColumnChoice choice = SuggestedChoice(p, path);
    // Without the keV choice the unit would stay eV and the energy check at the end would see
    // 6.539 instead of 6539.
    ASSERT_TRUE(choice.keV);
    const StoredFormat stored = StoreUserFormat(app.FormatsPath, DefineFormat(p, choice).fields);
    // Type 0 means that the format was not stored.
    ASSERT_NE(stored.type, 0);
    auto s = read(path, stored.type, 1);
    ASSERT_FALSE(s->ReadFailed);
    EXPECT_DOUBLE_EQ((*s->EnergyRaw)[0], 6539);
}

TEST_F(FormatDefinition, AFormatIsStoredOnlyWithANameAndAFreePlace) {
    const DataFilePreview p = preview(first);
    ColumnChoice choice = SuggestedChoice(p, first);
    choice.name = "";
    EXPECT_EQ(StoreUserFormat(app.FormatsPath, DefineFormat(p, choice).fields).messages,
              (std::vector<FormatMessage>{{"The format needs a name", "Cannot save format"}}));

    // Starting with the template's name is enough to be refused; the added 2 does not make it a
    // real name.
    choice.name = "Name of new format 2";
    StoredFormat dummy = StoreUserFormat(app.FormatsPath, DefineFormat(p, choice).fields);
    EXPECT_EQ(dummy.type, 0);
    ASSERT_EQ(dummy.messages.size(), 1u);
    EXPECT_EQ(dummy.messages[0].caption, "Edit format name");

    platform::Profile full;
    // A name and one more field are enough to occupy a position. Filling each of them leaves no
    // place for the new format.
    for (int n = 1; n <= UserFormatPositions; ++n)
        full.set(FormatsSection, FormatKey(n), "Other" + std::string(1, FormatSeparator) + "1");
    ASSERT_TRUE(full.save(app.FormatsPath).ok);
    const std::string before = rules_test::ReadFile(app.FormatsPath);
    choice.name = "Ti scans";
    StoredFormat refused = StoreUserFormat(app.FormatsPath, DefineFormat(p, choice).fields);
    EXPECT_EQ(refused.type, 0);
    ASSERT_EQ(refused.messages.size(), 1u);
    EXPECT_NE(refused.messages[0].text.find("50"), std::string::npos);
    // The refusal must leave the file byte for byte as it was, with no entry replaced to make
    // room.
    EXPECT_EQ(rules_test::ReadFile(app.FormatsPath), before);
}

TEST_F(FormatDefinition, AFileWithoutRowsHasNoPreview) {
    EXPECT_FALSE(PreviewDataFile(dir.write("text.dat", "just\nwords\n")));
    EXPECT_FALSE(PreviewDataFile(dir.file("missing.dat")));
}

} // namespace
