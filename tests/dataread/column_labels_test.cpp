// Column labels: how a label line is split, what each name means, which columns a map takes as
// certain, and how mu is planned from them in either mode.
#include "dataread/column_labels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dataread;

namespace {

using Labels = std::vector<std::string>;

// The line is split with the number of data columns known. When no split gives that number, fits
// is false and labels holds what was found all the same.
struct SplitCase {
    const char *name;
    std::string line;
    size_t columns;
    Labels labels;
    bool fits;
};

class LabelLines : public ::testing::TestWithParam<SplitCase> {};

TEST_P(LabelLines, AreSplitOneLabelPerColumn) {
    const SplitCase &c = GetParam();
    LabelLine got = SplitLabelLine(c.line, c.columns);
    EXPECT_EQ(got.labels, c.labels);
    EXPECT_EQ(got.fitsColumns, c.fits);
}

// The column count settles which separator is meant. "Energy\tTwo Theta\tI0" gives four words at
// blanks but three labels at TABs, so with 3 columns "Two Theta" stays whole. A single-spaced "#L"
// line gives just one label at double spaces and is split at single ones. A comma at the end adds
// no empty label. The name field becomes part of the test's name, so it must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, LabelLines,
    ::testing::Values(
        SplitCase{"Spaces", "energy i0 itrans", 3, {"energy", "i0", "itrans"}, true},
        SplitCase{"CommentCharacters", "#  E  I0  It", 3, {"E", "I0", "It"}, true},
        SplitCase{"OtherCommentCharacters", "!; energy mu", 2, {"energy", "mu"}, true},
        SplitCase{"Tabs", "# Energy\tTwo Theta\tI0", 3, {"Energy", "Two Theta", "I0"}, true},
        // TABs alone leave two labels; runs of blanks with TABs in them separate as well.
        SplitCase{"RunsOfTabsAndSpaces", "E \t\t I0  It", 3, {"E", "I0", "It"}, true},
        SplitCase{"Commas", "energy, i0 , itrans,", 3, {"energy", "i0", "itrans"}, true},
        // SPEC separates its labels by two spaces; one space belongs to a label.
        SplitCase{"SpecLabels",
                  "#L Energy  Two Theta  I0  I1",
                  4,
                  {"Energy", "Two Theta", "I0", "I1"},
                  true},
        SplitCase{"SpecLabelsSingleSpaced", "#L Energy I0 I1", 3, {"Energy", "I0", "I1"}, true},
        SplitCase{"QuotedWithTabs",
                  "#(1)\t\"Event-ID\"\t\"Energy:fbk\"\t\"I0 mcs\"",
                  3,
                  {"Event-ID", "Energy:fbk", "I0 mcs"},
                  true},
        SplitCase{"QuotedWithCommas", "\"energy\",\"i0\",\"i1\"", 3, {"energy", "i0", "i1"}, true},
        SplitCase{"TooFew", "energy i0", 3, {"energy", "i0"}, false},
        SplitCase{"Empty", "#", 2, {}, false}),
    [](const auto &info) { return info.param.name; });

// The defaults fit most labels: energies already in eV need no factor, and only numbered
// fluorescence channels have a base name.
struct NameCase {
    const char *label;
    Quantity quantity;
    double scale = 1;
    const char *base = "";
};

TEST(LabelNames, SayWhatTheColumnHolds) {
    // Upper and lower case make no difference in these labels. A unit of keV gives the factor 1000
    // to reach eV, while a unit that is no energy, such as mm, turns the column into Other. A
    // number after "If" or "fl" marks a channel and leaves the lower-case base, so "fl_12" gives
    // "fl". The same ending on "I0_2" is not accepted, and "I2" is a name of its own for the
    // reference.
    const NameCase cases[] = {
        {"energy", Quantity::Energy},
        {"Energy", Quantity::Energy},
        {"E", Quantity::Energy},
        {"mono", Quantity::Energy},
        {"Emono", Quantity::Energy},
        {"Energy (keV)", Quantity::Energy, 1000},
        {"energy[eV]", Quantity::Energy},
        {"energy (mm)", Quantity::Other},
        {"I0", Quantity::I0},
        {"mon", Quantity::I0},
        {"IC0", Quantity::I0},
        {"I1", Quantity::Transmission},
        {"It", Quantity::Transmission},
        {"IT", Quantity::Transmission},
        {"itrans", Quantity::Transmission},
        {"IC1", Quantity::Transmission},
        {"If", Quantity::Fluorescence},
        {"ifluor", Quantity::Fluorescence},
        {"fl", Quantity::Fluorescence},
        {"If3", Quantity::Fluorescence, 1, "if"},
        {"fl_12", Quantity::Fluorescence, 1, "fl"},
        {"Iref", Quantity::Reference},
        {"irefer", Quantity::Reference},
        {"I2", Quantity::Reference},
        {"xmu", Quantity::Mu},
        {"mutrans", Quantity::MuTransmission},
        {"mufluor", Quantity::MuFluorescence},
        {"time", Quantity::Other},
        {"Ka_mca1", Quantity::Other},
        {"I0_2", Quantity::Other},
    };
    for (const NameCase &c : cases) {
        ColumnName n = NameOfLabel(c.label);
        EXPECT_EQ(n.quantity, c.quantity) << c.label;
        EXPECT_EQ(n.energyScale, c.scale) << c.label;
        EXPECT_EQ(n.channelBase, c.base) << c.label;
    }
}

TEST(XdiNames, AreTheStandardNamesWithTheirUnits) {
    // The unit counts as much as the name here: an energy in counts or an angle in mrad is not
    // taken for what its name says, and keV again gives the factor 1000.
    EXPECT_EQ(NameOfXdiColumn("energy", "eV").quantity, Quantity::Energy);
    EXPECT_EQ(NameOfXdiColumn("Energy", "keV").energyScale, 1000);
    EXPECT_EQ(NameOfXdiColumn("energy", "counts").quantity, Quantity::Other);
    EXPECT_EQ(NameOfXdiColumn("angle", "degrees").quantity, Quantity::Angle);
    EXPECT_EQ(NameOfXdiColumn("angle", "mrad").quantity, Quantity::Other);
    EXPECT_EQ(NameOfXdiColumn("normfluor", "").quantity, Quantity::NormFluorescence);
    // The label words that are no XDI names.
    EXPECT_EQ(NameOfXdiColumn("It", "").quantity, Quantity::Other);
    EXPECT_EQ(NameOfXdiColumn("xmu", "").quantity, Quantity::Other);
}

// A label's position in the list becomes its column number, counted from 0, so the expected
// numbers in the tests can be read off the order of the labels.
ColumnMap mapOf(const Labels &labels) {
    std::vector<ColumnName> names;
    for (const std::string &l : labels)
        names.push_back(NameOfLabel(l));
    return MapColumns(names);
}

TEST(ColumnMaps, TakeEachQuantityThatOneColumnNames) {
    // "time" stands in column 0 and is passed over, which moves the energy to column 1. The three
    // channels share the base "if" and are collected in column order.
    ColumnMap m = mapOf({"time", "E", "I0", "It", "Iref", "If1", "If2", "If3"});
    EXPECT_EQ(m.energy, 1);
    EXPECT_EQ(m.i0, 2);
    EXPECT_EQ(m.transmission, 3);
    EXPECT_EQ(m.reference, 4);
    EXPECT_EQ(m.fluorescence, (std::vector<int>{5, 6, 7}));
    EXPECT_TRUE(MapIsCertain(m));
}

TEST(ColumnMaps, AQuantityNamedTwiceIsNotCertain) {
    // "I0" and "mon" both mean the incoming current. Neither is preferred: the quantity stays at
    // NoColumn, and the map as a whole is no longer certain.
    ColumnMap twoCurrents = mapOf({"energy", "I0", "mon", "It"});
    EXPECT_EQ(twoCurrents.i0, NoColumn);
    EXPECT_FALSE(MapIsCertain(twoCurrents));
    EXPECT_FALSE(MapIsCertain(mapOf({"E", "energy", "mu"})));
    // Channels of two names are not summed.
    EXPECT_TRUE(mapOf({"E", "I0", "If1", "fl1"}).fluorescence.empty());
    // One clear energy column is not enough, since nothing here can give mu.
    EXPECT_FALSE(MapIsCertain(mapOf({"energy", "time", "counts"})));
}

TEST(MuPlans, TakeTheModesReadyMuThenItsCurrents) {
    ColumnMap m = mapOf({"E", "I0", "It", "If", "mutrans"});
    // The second argument asks for fluorescence. "mutrans" belongs to transmission, so without it
    // column 4 is taken as ready mu. With it the same file falls back to its fluorescence current
    // in column 3.
    MuPlan t = PlanMu(m, false);
    EXPECT_EQ(t.kind, MuPlan::Ready);
    EXPECT_EQ(t.mu, 4);
    EXPECT_EQ(t.i0, 1) << "the currents of the mode stay available";
    EXPECT_EQ(t.signal, std::vector<int>{2});
    MuPlan f = PlanMu(m, true);
    EXPECT_EQ(f.kind, MuPlan::Currents);
    EXPECT_TRUE(f.fluorescence);
    EXPECT_EQ(f.signal, std::vector<int>{3});
}

TEST(MuPlans, AFileOfTheOtherModeIsReadInItsMode) {
    // The file has only fluorescence currents, so the plan switches mode although transmission was
    // asked for. A caller has to take the mode from the plan and not from its own request.
    MuPlan p = PlanMu(mapOf({"E", "I0", "If1", "If2"}), false);
    EXPECT_EQ(p.kind, MuPlan::Currents);
    EXPECT_TRUE(p.fluorescence);
    EXPECT_EQ(p.signal, (std::vector<int>{2, 3}));
    MuPlan q = PlanMu(mapOf({"E", "mutrans"}), true);
    EXPECT_EQ(q.kind, MuPlan::Ready);
    EXPECT_FALSE(q.fluorescence);
}

TEST(MuPlans, ReadyMuOfNoModeIsReadInTheModeAsked) {
    for (bool fluorescence : {false, true}) {
        // "xmu" does not say how it was measured, so the plan simply takes over the mode asked
        // for. Unlike "mutrans", it gives way when the file also has the currents of that mode.
        MuPlan p = PlanMu(mapOf({"energy", "xmu"}), fluorescence);
        EXPECT_EQ(p.kind, MuPlan::Ready);
        EXPECT_EQ(p.fluorescence, fluorescence);
    }
    // Currents of the mode asked come first.
    EXPECT_EQ(PlanMu(mapOf({"energy", "xmu", "i0", "it"}), false).kind, MuPlan::Currents);
}

TEST(MuPlans, TheReferenceNeedsTheTransmittedCurrent) {
    MuPlan p = PlanMu(mapOf({"E", "I0", "It", "Iref"}), false);
    EXPECT_EQ(p.transmission, 2);
    EXPECT_EQ(p.reference, 3);
    // The reference is measured against the transmitted beam. With only I0 and If there is nothing
    // to divide it by, so its column is dropped although the label is there.
    EXPECT_EQ(PlanMu(mapOf({"E", "I0", "If", "Iref"}), true).reference, NoColumn);
    // The label "x" in column 4 is used by neither the energy nor the plan, so the highest column
    // a data row must have is 3.
    EXPECT_EQ(HighestColumn(mapOf({"E", "I0", "It", "Iref", "x"}), p), 3);
}

} // namespace
