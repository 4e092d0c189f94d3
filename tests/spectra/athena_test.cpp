// Athena projects: each mu(E) group a spectrum, read as data from the gzip-compressed or plain
// Perl text or from the JSON form; groups of other record types skipped with one message.
#include "reading_support.h"

#include "spectra/athena_project.h"
#include "spectra/compressed.h"
#include "spectra/json_text.h"

#include <cmath>
#include <fstream>
#include <numeric>

namespace fs = std::filesystem;
using namespace orven;
using namespace reading_test;

namespace {

fs::path SharedProject() {
    return fs::path(ORVEN_SHARED_DATA) / "xas" / "fe2o3_athena.prj";
}

fs::path JsonProject() {
    return fs::path(ORVEN_SOURCE_DIR) / "tests" / "spectra" / "fixtures" / "fe2o3_athena_json.prj";
}

/// The groups of the shared project, as another reading of its Perl text found them.
struct KnownGroup {
    const char *name, *label;
    size_t points;
    double firstX, lastX, firstY, lastY, sumX, sumY;
};
const KnownGroup SharedGroups[] = {
    {"lmryn", "fe2o3_rt1.xmu", 412, 6911.8277, 8084.2337, 0.80926541, 0.85006084,
     3031527.5055000004, 563.72595175},
    {"ybpnr", "fe3c_rt.xdi", 348, 6962.0, 7969.247, -0.069530319, 0.64833533, 2559584.698,
     427.8587986429997},
    {"sbtle", "feo_rt1.xmu", 412, 6911.7671, 8084.0938, -0.03599259, 0.42842774, 3031514.880899999,
     304.2524051443002},
};

// Shared by the Perl, JSON and unpacked readings, so all three must give the same groups. An
// ASSERT here leaves this function and not the calling test.
void ExpectKnownGroups(const std::vector<AthenaGroup> &groups) {
    ASSERT_EQ(groups.size(), std::size(SharedGroups));
    for (size_t n = 0; n < groups.size(); ++n) {
        const AthenaGroup &g = groups[n];
        const KnownGroup &k = SharedGroups[n];
        SCOPED_TRACE(k.name);
        EXPECT_EQ(g.name, k.name);
        EXPECT_EQ(g.label, k.label);
        EXPECT_EQ(g.recordType, "mu(E)");
        EXPECT_FALSE(g.isKeV);
        EXPECT_EQ(g.eShift, 0);
        EXPECT_TRUE(IsMuGroup(g));
        // The sizes are asserted first, because front() and back() need a vector that is not
        // empty.
        ASSERT_EQ(g.x.size(), k.points);
        ASSERT_EQ(g.y.size(), k.points);
        EXPECT_EQ(g.i0.size(), k.points);
        EXPECT_EQ(g.signal.size(), k.points);
        EXPECT_EQ(g.x.front(), k.firstX);
        EXPECT_EQ(g.x.back(), k.lastX);
        EXPECT_EQ(g.y.front(), k.firstY);
        EXPECT_EQ(g.y.back(), k.lastY);
        // The ends must match exactly, but a sum carries rounding from its additions, so it gets a
        // tolerance. The sums notice a lost or changed point in the middle, which the ends alone
        // would miss.
        EXPECT_NEAR(std::accumulate(g.x.begin(), g.x.end(), 0.0), k.sumX, 1e-6);
        EXPECT_NEAR(std::accumulate(g.y.begin(), g.y.end(), 0.0), k.sumY, 1e-9);
    }
}

class AthenaProjects : public ReadingTest {
protected:
    void SetUp() override {
        // The base may already have skipped the test, so its outcome is looked at before the
        // shared file. Without that file the tests of this fixture are skipped, including those
        // that use just PlainProject.
        ReadingTest::SetUp();
        if (!IsSkipped() && !fs::exists(SharedProject()))
            GTEST_SKIP() << "no shared data in " << SharedProject();
    }
    /// The spectra of a project as dropping makes them, each read.
    std::vector<std::unique_ptr<Spectrum>> loadAll(const std::string &file) {
        std::vector<std::unique_ptr<Spectrum>> spectra = SpectraForFile(app, file);
        for (auto &s : spectra)
            ReadSpectrum(ReadContextOf(app, host), *s);
        return spectra;
    }
};

TEST_F(AthenaProjects, TheSharedProjectsGroupsHoldTheFilesArrays) {
    std::optional<std::vector<AthenaGroup>> groups = ReadAthenaProject(SharedProject().string());
    ASSERT_TRUE(groups);
    ExpectKnownGroups(*groups);
}

TEST_F(AthenaProjects, TheJsonFormMadeFromItGivesTheSameGroups) {
    std::optional<std::vector<AthenaGroup>> groups = ReadAthenaProject(JsonProject().string());
    ASSERT_TRUE(groups);
    ExpectKnownGroups(*groups);
}

TEST_F(AthenaProjects, EachMuGroupBecomesASpectrumNamedByItsLabel) {
    const std::string file = SharedProject().string();
    DataType t = DetermineDataType(app, file, SpectrumTypes());
    EXPECT_EQ(t.type, AthenaType);
    // A group's part is a letter by its place in the project, and the same letter later stands in
    // SeparateColumn.
    EXPECT_EQ(t.parts, (std::vector<char>{'A', 'B', 'C'}));
    auto spectra = loadAll(file);
    ASSERT_EQ(spectra.size(), 3u);
    auto json = loadAll(JsonProject().string());
    ASSERT_EQ(json.size(), 3u);
    EXPECT_TRUE(messages->boxes.empty()) << ::testing::PrintToString(messages->texts());
    for (size_t n = 0; n < spectra.size(); ++n) {
        const Spectrum &s = *spectra[n];
        const KnownGroup &k = SharedGroups[n];
        SCOPED_TRACE(k.label);
        EXPECT_EQ(s.Description, std::string("File format: Athena project, group ") + k.label +
                                     "; energy = x, mu = y");
        EXPECT_EQ(s.Format, "Athena project");
        // LastIndex is the index of the last point and not their number: 412 points give 411.
        ASSERT_EQ(s.LastIndex, static_cast<int>(k.points) - 1);
        EXPECT_EQ((*s.EnergyRaw)[0], k.firstX);
        EXPECT_EQ((*s.EnergyRaw)[k.points - 1], k.lastX);
        EXPECT_EQ((*s.InitialMu)[0], k.firstY);
        EXPECT_EQ((*s.InitialMu)[k.points - 1], k.lastY);
        EXPECT_TRUE(s.HasCurrents) << "its i0 and signal arrays";
        const Spectrum &j = *json[n];
        ASSERT_EQ(j.LastIndex, s.LastIndex);
        // The JSON form is compared point by point, since KnownGroup holds just the ends and sums.
        for (int i = 0; i <= s.LastIndex; ++i) {
            ASSERT_EQ((*j.EnergyRaw)[i], (*s.EnergyRaw)[i]) << "point " << i;
            ASSERT_EQ((*j.InitialMu)[i], (*s.InitialMu)[i]) << "point " << i;
        }
    }
}

// A project of four groups in the plain Perl text, with what the shared one lacks.
const char *const PlainProject =
    "# Athena project file -- Demeter version 0.9.26\n"
    "# This file created at 2016-10-03T06:39:09\n\n"
    "$old_group = 'aaaaa';\n"
    "@args = ('label','it\\'s; (a) \"label\"','recordtype','mu(E)','titles',['a', 'b'],\n"
    "  'is_kev',1,'bkg_eshift','2.5','nested',{'k' => [1, (2)]});\n"
    "@x = (8.950,8.952,8.951,8.954);\n"
    "@y = ('0.1','0.2','0.15',4e-1);\n"
    "[record]   # create object and set arrays in ifeffit\n\n"
    "$old_group = 'bbbbb';\n"
    "@args = ('label','chi of it','recordtype','chi(k)');\n"
    "@x = (2,3);\n@y = (1,1);\n"
    "$old_group = 'ccccc';\n"
    "@args => ('label', 'plain', 'recordtype', 'mu(E)', 'bkg_eshift', -1);\n"
    "@args = ('label', 'plain', 'recordtype', 'mu(E)', 'bkg_eshift', -1);\n"
    "@x = ('8000', '8001');\n@y = ('1', '2');\n"
    "$old_group = 'ddddd';\n"
    "@args = ('label','broken','recordtype','mu(E)');\n"
    "@x = ('8000', 'x8001');\n@y = ('1', '2');\n"
    "@journal = ();\n1;\n";

TEST_F(AthenaProjects, KeVShiftAndQuotingAreRead) {
    // The text mixes what the parser has to tell apart: quoted and bare numbers, nested lists and
    // hashes, a comment after [record], and a line with => after @args that must not spoil the
    // real assignment following it.
    std::optional<std::vector<AthenaGroup>> groups = ParseAthenaText(PlainProject);
    ASSERT_TRUE(groups);
    ASSERT_EQ(groups->size(), 4u);
    const AthenaGroup &a = (*groups)[0];
    // The semicolon, the parentheses and the escaped quote lie inside a quoted string, so they are
    // text and end neither the string nor the statement.
    EXPECT_EQ(a.label, "it's; (a) \"label\"");
    EXPECT_TRUE(a.isKeV);
    EXPECT_EQ(a.eShift, 2.5);
    // Parsing keeps the order of the file, with 8.951 after 8.952; the points are in energy order
    // once a spectrum is read from the group.
    EXPECT_EQ(a.x, (std::vector<double>{8.950, 8.952, 8.951, 8.954}));
    EXPECT_EQ(a.y, (std::vector<double>{0.1, 0.2, 0.15, 0.4}));
    EXPECT_EQ((*groups)[1].recordType, "chi(k)");
    EXPECT_EQ((*groups)[2].eShift, -1);
    // One bad number marks its group unreadable and leaves the other three intact.
    EXPECT_FALSE((*groups)[3].readable) << "x8001 is no number";
}

TEST_F(AthenaProjects, OtherRecordTypesAreListedInOneMessageAndSkipped) {
    const std::string file = write("mixed.prj", PlainProject);
    auto spectra = loadAll(file);
    ASSERT_EQ(spectra.size(), 2u);
    ASSERT_EQ(messages->boxes.size(), 1u);
    EXPECT_EQ(messages->boxes[0].text,
              "These groups of the project hold no mu(E) spectrum and are skipped:\n"
              "chi of it (chi(k))\nbroken (unreadable)");
    EXPECT_EQ(messages->boxes[0].caption, "mixed.prj");
    // In keV, shifted by 2.5 eV, in energy order.
    const Spectrum &a = *spectra[0];
    EXPECT_EQ(a.SeparateColumn, 'A');
    ASSERT_EQ(a.LastIndex, 3);
    // 8.950 keV * 1000 + 2.5 eV = 8952.5 eV. The second point is 8.951, third in the file, so it
    // brings its own mu of 0.15 along when the points are put in order.
    EXPECT_NEAR((*a.EnergyRaw)[0], 8952.5, 1e-9);
    EXPECT_NEAR((*a.EnergyRaw)[1], 8953.5, 1e-9);
    EXPECT_NEAR((*a.EnergyRaw)[3], 8956.5, 1e-9);
    EXPECT_EQ((*a.InitialMu)[1], 0.15);
    EXPECT_EQ(a.Description, "File format: Athena project, group it's; (a) \"label\"; energy = "
                             "1000*x + 2.500 eV, mu = y");
    EXPECT_FALSE(a.HasCurrents);
    const Spectrum &c = *spectra[1];
    // The letter counts the skipped groups too: this is the third group of the file, so it is C
    // although it is the second spectrum.
    EXPECT_EQ(c.SeparateColumn, 'C');
    // 8000 with the shift of -1 eV.
    EXPECT_EQ((*c.EnergyRaw)[0], 7999);
}

TEST_F(AthenaProjects, AGroupThatIsNoSpectrumFailsWhenAskedFor) {
    auto s = NewSpectrumFor(app, write("mixed.prj", PlainProject), AthenaType);
    // B is the chi(k) group, which dropping leaves out; a spectrum that names it anyway turns into
    // a placeholder with a message.
    s->SeparateColumn = 'B';
    ReadSpectrum(ReadContextOf(app, host), *s);
    EXPECT_TRUE(IsPlaceholder(*s));
    EXPECT_EQ(messages->texts(), std::vector<std::string>{"Wrong data file format"});
}

TEST_F(AthenaProjects, CompressedPlainAndBrokenFiles) {
    std::string packed;
    {
        // Read in binary and closed at the end of the block; text mode could alter the packed
        // bytes on some platforms.
        std::ifstream in(SharedProject(), std::ios::binary);
        packed.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_TRUE(IsGzip(packed));
    std::optional<std::string> text = Gunzip(packed);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->substr(0, 21), "# Athena project file");
    // The same text unpacked is the same project.
    std::optional<std::vector<AthenaGroup>> plain = ReadAthenaProject(write("plain.prj", *text));
    ASSERT_TRUE(plain);
    ExpectKnownGroups(*plain);
    // Cut short, or unpacking to more than allowed: nothing.
    EXPECT_FALSE(Gunzip(packed.substr(0, packed.size() / 2)));
    // The second argument limits the unpacked size; text that goes beyond it is refused and not
    // cut.
    EXPECT_FALSE(Gunzip(packed, 1000));
    const std::string cut = write("cut.prj", packed.substr(0, packed.size() / 2));
    EXPECT_NE(DetermineDataType(app, cut, SpectrumTypes()).type, AthenaType);
}

TEST(JsonText, IsReadAsDataOnly) {
    std::optional<JsonValue> v =
        ParseJson(R"( {"a": [1, -2.5e3, "x\u00e9\n"], "b": {"c": true, "d": null}} )");
    ASSERT_TRUE(v);
    const JsonValue *a = v->member("a");
    ASSERT_TRUE(a);
    ASSERT_EQ(a->items.size(), 3u);
    EXPECT_EQ(a->items[1].number, -2500);
    EXPECT_EQ(a->items[2].text, "x\xc3\xa9\n");
    EXPECT_TRUE(v->member("b")->member("c")->boolean);
    // In turn: an object left open, a comma before the end, a missing colon, text after the value,
    // an unknown escape and a word cut short.
    for (const char *bad : {"{", "[1,]", "{\"a\" 1}", "[1] 2", "\"\\q\"", "nul"})
        EXPECT_FALSE(ParseJson(bad)) << bad;
    // Nesting too deep for the stack is refused, not followed.
    EXPECT_FALSE(ParseJson(std::string(100000, '[') + std::string(100000, ']')));
    // Fifty levels must still be read, so the depth limit lies somewhere from 50 up to below
    // 100000.
    EXPECT_TRUE(ParseJson(std::string(50, '[') + std::string(50, ']')));
}

} // namespace
