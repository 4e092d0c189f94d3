/*
 * Tests how a list of spectra becomes project text, how that text is read back, and how a whole
 * project is loaded and saved. The first tests build spectra in memory and check the text or the
 * file written from them; the next feed single keys and sections to the readers. The ProjectLoad
 * tests write data files and a project into a temporary folder and run LoadProject with a
 * RecordingHost, whose event list shows the order of the steps. Data files have to be written
 * before load() is called, since loading reads them. The last tests build the example project anew
 * and load the stored one.
 */
#include "spectra/project.h"
#include "spectra/projectkeys.h"

#include "lfn/paths.h"
#include "processing/special.h"
#include "spectra/numbers.h"

#include "../shell/testdir.h"
#include "reading_support.h"

#include "platform/messages.h"
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <functional>
#include <sys/stat.h>

using namespace orven;

namespace {

// The path ends in a slash, because fixture() appends the bare file name to it.
const std::string Fixtures = std::string(ORVEN_SOURCE_DIR) + "/tests/spectra/fixtures/project/";

// Binary mode keeps the CR LF line ends, which the comparisons need byte for byte. A file that
// cannot be opened gives an empty string, so a missing file shows up as a mismatch and not as an
// error of its own.
std::string bytesOf(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string fixture(const std::string &name) {
    return bytesOf(Fixtures + name);
}

// Sets valueSet as ParseFitParameter does, so that a parameter built here can be compared whole
// with one read back from its text.
FitParameter parameter(char name, double value, double step, int16_t reference = 0) {
    FitParameter p;
    p.name = name;
    p.value = value;
    p.step = step;
    p.valueSet = true;
    p.referencedSpectrum = reference;
    return p;
}

// A spectrum with every switch of the format on: each conditional key is written.
std::unique_ptr<Spectrum> everythingOn() {
    auto s = CreateSpectrum("foil.dat", SpectrumKind::Full, nullptr, "/data/cu/foil.dat");
    s->Format = "CurrentsGeneral";
    s->FileType = 107;
    SpectrumParams &p = s->Params;
    p.ModeTF = 1;
    p.WhereEnergy = 3;
    p.EShift_ref = p.EShift = -2.3;
    p.EShiftSet = true;
    p.SmoothRefDer = 2;
    p.SmoothMuDer = 1;
    p.vis_ref = true;
    p.ConvDeconv = 1;
    p.responseFormula.text = "gau(e,0,2)";
    p.DecRegularizer = 0.05;
    s->HasConvOfDeconv = 1;
    p.muCorr = 1;
    p.TypeOfCorrection = 2;
    p.correctionFormula.text = "1+0*E";
    p.Background = ParseBackground("10100000001");
    p.vis_preedge = true;
    p.BackBegE = 8800;
    p.BackEndE = 8950.25;
    s->isManualCorrection = true;
    s->ExtraPointX = 9029.5;
    s->ExtraPointY = 1.25;
    p.Normalize = 1;
    p.NormalizePostBegE = 9050;
    p.NormalizePostEndE = 9150.123456;
    p.EMinAuto = false;
    p.EMin = 8810.5;
    p.EMax = 9300;
    p.Transf2NewGrid = true;
    p.EMinGrid = 8800;
    p.dENew = 0.5;
    p.BaseLine = 1;
    p.BaseLineNKnots = 3;
    // Three knots are filled to match BaseLineNKnots = 3. The flags are set to 1 throughout and
    // the second is then cleared, so both flag values occur.
    KnotTable &knots = p.BaseLineKnots.emplace();
    knots[0] = {8800, 0.25};
    knots[1] = {8990.5, 0.5};
    knots[2] = {9300, 1.0};
    p.BaseLineKnotFlags.emplace().fill(1);
    (*p.BaseLineKnotFlags)[1] = 0;
    p.vis_baseline_subtr = true;
    p.Fitting = 1;
    p.FitNormalize = 1;
    p.fittingFormula.text = "a*b+c";
    FitParameterList &list = p.FitParameters.emplace();
    // The list orders its parameters by letter, so a, though inserted after c, is list[0] below
    // and takes the absolute step and the error. The values 1/3 and 0.1 + 0.2 have no short
    // decimal form and show whether digits are lost.
    list.insert(parameter('c', 1.0 / 3.0, 0.5));
    list.insert(parameter('a', 0.1 + 0.2, 1, 2));
    list[0].absoluteStep = true;
    list[0].errorIndependent = 1.5e-3;
    p.style(Style::PCA) = ParseLineSpec("1,2,3;1;2");
    return s;
}

// A user-format spectrum of one column with every switch off: only the unconditional keys.
std::unique_ptr<Spectrum> everythingOff() {
    auto s = CreateSpectrum("scan 7.txt", SpectrumKind::Full, nullptr, "/data/cu/scan 7.txt");
    // The literal is split after \xFA wherever a hex digit follows. An escape takes as many hex
    // digits as it finds, so "\xFA1" or "\xFAB" would be read as one larger number instead of the
    // byte FA and a character.
    s->Format = "Beamline\xFA"
                "1\xFA"
                "2\xFA\xFA"
                "A\xFA"
                "0\xFA"
                "3\xFA\xFA\xFA\xFA\xFA"
                "B\xFA_CE\xFA";
    s->FileType = 112;
    s->SeparateColumn = 'C';
    SpectrumParams &p = s->Params;
    p.ModeTF = 2;
    p.BaseLine = 2;
    p.BaseLineReg = 0.0125;
    p.vis_i0 = true;
    return s;
}

// An average or rms takes overRange true to cover the spectra numbered first to second, and false
// with two zeros to have no range. A difference names its two spectra with overRange false.
std::unique_ptr<Spectrum> special(SpecialKind kind, bool overRange, int16_t first, int16_t second) {
    auto s = CreateSpectrum("special", SpectrumKind::Special, nullptr, "special");
    DefineSpecial(*s, kind, overRange, first, second);
    return s;
}

// The order matters: the numbers 1 and 2 of the special spectra count from 1 in this list and so
// mean the two full spectra placed first. A change of order or content also changes the text that
// written.orp is compared with.
SpectrumList writtenSpectra() {
    SpectrumList list;
    list.append(everythingOn());
    list.append(everythingOff());
    list.append(special(SpecialDifference, false, 1, 2));
    list.append(special(SpecialAverage, true, 1, 2));
    auto rms = special(SpecialRms, false, 0, 0);
    rms->Params.BaseLine = 0;
    list.append(std::move(rms));
    return list;
}

// Sets onlyCurrentVisible as well, since a default ProjectState covers just the other value,
// OnlyCurrSpVis=0.
ProjectState pcaOn(const std::string &text) {
    ProjectState state;
    state.onlyCurrentVisible = true;
    state.pca.isPCA = 1;
    state.pca.PCASetString = text;
    return state;
}

} // namespace

// ProjectText gives an optional, and an empty one does not equal the stored text, so a refusal to
// write fails here too. The comparison is of the whole text: a change of key order, number form or
// line end must be made in written.orp as well.
TEST(ProjectSave, WritesEveryKeyInTableOrderUnderItsCondition) {
    EXPECT_EQ(ProjectText(writtenSpectra(), pcaOn("1-2")), fixture("written.orp"));
}

TEST(ProjectSave, PCAOffWritesNeitherTheSetNorTheStyle) {
    SpectrumList list;
    list.append(everythingOff());
    const std::string text = ProjectText(list, ProjectState{}).value();
    EXPECT_NE(text.find("[Spectra]\r\nCount=1\r\nOnlyCurrSpVis=0\r\n"), std::string::npos);
    EXPECT_EQ(text.find("line_PCA"), std::string::npos);
    // Taking the rest of the text from [PCA] on shows two things at once: the set string is
    // missing and no further section follows.
    EXPECT_EQ(text.substr(text.find("[PCA]")), "[PCA]\r\nisPCA=0\r\n");
}

TEST(ProjectSave, FittingWithoutParametersWritesNoFittingKeys) {
    SpectrumList list;
    list.append(everythingOff());
    list.at(0).Params.Fitting = 1;
    const std::string text = ProjectText(list, ProjectState{}).value();
    // The spectrum has Fitting on but no FitParameters list. Searching for Fitting=1 and line_i0
    // as neighbouring lines proves that no fitting key stands between them.
    EXPECT_NE(text.find("\r\nFitting=1\r\nline_i0="), std::string::npos) << text;
}

TEST(ProjectSave, EverySpectrumSectionReadsBackToTheSameKeys) {
    const SpectrumList list = writtenSpectra();
    const std::string text = ProjectText(list, pcaOn("all")).value();
    const platform::Profile project = platform::Profile::parse(text);
    for (int i = 0; i < list.count(); ++i) {
        const std::string section = "Spectrum" + std::to_string(i + 1);
        Spectrum copy = list.at(i);
        // The copy loses its Params and isManualCorrection, so what comes back in them was read
        // from the text. ModeTF is handed over by hand, and fields such as FileType and
        // ExtraPointX stay from the original, so a reader that skipped those would not be noticed
        // here.
        copy.Params = BuiltInParams();
        copy.Params.ModeTF = list.at(i).Params.ModeTF;
        copy.isManualCorrection = false;
        ReadSpectrumSection(project, section, copy);
        // Both spectra are written out again and the two texts compared. This covers the values
        // that a project stores, without needing an equality for whole Spectrum objects.
        platform::Profile again;
        KeyWriter keys(again, section);
        WriteSpectrumSection(keys, copy, 1);
        platform::Profile original;
        KeyWriter originalKeys(original, section);
        WriteSpectrumSection(originalKeys, list.at(i), 1);
        EXPECT_EQ(again.serialize(), original.serialize()) << section;
    }
}

using ProjectFile = TempDirTest;

TEST_F(ProjectFile, FailedWriteKeepsTheOldFileAndSaysSo) {
    const std::string file = path("failed.orp");
    writeFile(file, "old");
    std::vector<platform::MessageRequest> boxes;
    auto previous = platform::SetMessageResponder([&](const platform::MessageRequest &r) {
        boxes.push_back(r);
        return platform::Answer::Ok;
    });
    // The write is made to fail at the rename, the step that would put the new file in the place
    // of the old one, so the old content must still be there afterwards.
    platform::InjectWriteFault(platform::WriteFault::Rename);
    EXPECT_FALSE(SaveProject(file, writtenSpectra(), ProjectState{}, nullptr));
    // The responder holds a reference to the local list of boxes. The previous one goes back
    // before the first ASSERT, which could leave the test early and would then leave a responder
    // with a dangling reference.
    platform::SetMessageResponder(previous);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Cannot write the file " + file + ": Input/output error");
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].icon, platform::Icon::Exclamation);
    EXPECT_EQ(readFile(file), "old");
}

TEST_F(ProjectFile, WrittenFileIsStampedWithSecondsTen) {
    const std::string file = path("stamped.orp");
    ASSERT_TRUE(SaveProject(file, writtenSpectra(), pcaOn("1,2"), nullptr));
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    std::tm local{};
    localtime_r(&st.st_mtime, &local);
    // The test can run at any second of a minute, so without the stamp this would hold in about
    // one run of sixty.
    EXPECT_EQ(local.tm_sec, 10);
    EXPECT_EQ(readFile(file), ProjectText(writtenSpectra(), pcaOn("1,2")));
}

TEST_F(ProjectFile, APathWithALineBreakIsNotWrittenIntoTheFile) {
    const std::string file = path("broken.orp");
    writeFile(file, "old");
    SpectrumList list = writtenSpectra();
    // Written as it stands, the break would end the file key, and the rest would be read as a
    // section [OutputFormat] with a key of its own.
    list.at(1).FullPath = "/data/x.dat\r\n[OutputFormat]\r\nFinalMu=0";
    // The refusal starts in ProjectText, which gives an empty optional. SaveProject turns the same
    // refusal into a message and false and leaves the file as it was.
    EXPECT_FALSE(ProjectText(list, ProjectState{}).has_value());
    std::vector<std::string> texts;
    auto previous = platform::SetMessageResponder([&](const platform::MessageRequest &r) {
        texts.push_back(r.text);
        return platform::Answer::Ok;
    });
    EXPECT_FALSE(SaveProject(file, list, ProjectState{}, nullptr));
    platform::SetMessageResponder(previous);
    EXPECT_EQ(texts, (std::vector<std::string>{"Cannot write the file " + file +
                                               ": a path or text of the project holds a line "
                                               "break"}));
    EXPECT_EQ(readFile(file), "old");
}

TEST(ProjectKeys, SpecialModeTexts) {
    struct Case {
        const char *text;
        SpecialDefinition expected;
    };
    // The expected values are kind, numbered, first and second. Without a separator an unreadable
    // kind becomes 1 and there are no numbers. With a semicolon or comma the defaults are kind 2
    // and the numbers 1 and 2, taken field by field: "2;7" keeps 7 and gets 2 as its second
    // number. A number that does not fit, such as 99999, gets its default as well.
    const Case cases[] = {
        {"2;1,2", {2, true, 1, 2}},     {"1;3,5", {1, true, 3, 5}}, {"3", {3, false, 0, 0}},
        {"x", {1, false, 0, 0}},        {"", {1, false, 0, 0}},     {"x;y,z", {2, true, 1, 2}},
        {"2;7", {2, true, 7, 2}},       {"2,5", {2, true, 1, 2}},   {";,", {2, true, 1, 2}},
        {"2;1,99999", {2, true, 1, 2}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseSpecialMode(c.text), c.expected) << c.text;
}

TEST(ProjectKeys, AverageOverARangeKeepsItsRange) {
    auto average = special(SpecialAverage, true, 2, 4);
    EXPECT_EQ(SpecialModeText(*average), "1;2,4");
    auto rms = special(SpecialRms, false, 0, 0);
    EXPECT_EQ(SpecialModeText(*rms), "3");
    // A difference writes its two numbers although overRange is false, while the rms above, also
    // without a range, is written as its bare kind.
    auto difference = special(SpecialDifference, false, 1, 2);
    EXPECT_EQ(SpecialModeText(*difference), "2;1,2");

    // Goes the way of a save and a load: the text is parsed and its parts define a new spectrum,
    // with numbered handed on as overRange. If that flag were lost, the average would run over all
    // spectra instead of 2 to 4.
    const SpecialDefinition d = ParseSpecialMode(SpecialModeText(*average));
    auto loaded = special(static_cast<SpecialKind>(d.kind), d.numbered, d.first, d.second);
    EXPECT_TRUE(SpecialOverRange(*loaded));
    EXPECT_EQ(loaded->SpecialArg1, 2);
    EXPECT_EQ(loaded->SpecialArg2, 4);
}

TEST(ProjectKeys, FitParametersKeepEveryDigit) {
    // The values include the smallest and the largest magnitude of a double. The comparisons below
    // are exact, without a tolerance, because a project that is saved and loaded repeatedly must
    // not drift. For 5e-324 the step value / 7 is rounded to 0, which has to come back as 0.
    for (double value : {0.1 + 0.2, 1.0 / 3.0, -8979.123456789012, 6.02214076e23, 5e-324,
                         -1.7976931348623157e308, 0.0}) {
        FitParameter p = parameter('k', value, value / 7, 3);
        p.errorSupreme = value / 3;
        const FitParameter back = ParseFitParameter(FitParameterText(p));
        EXPECT_EQ(back.value, value) << FitParameterText(p);
        EXPECT_EQ(back.step, value / 7);
        EXPECT_EQ(back.errorSupreme, value / 3);
        EXPECT_EQ(back.referencedSpectrum, 3);
    }
    // A double needs up to 17 significant digits to be read back unchanged: 0.1 + 0.2 is written
    // as 3.0000000000000004e-1, with fewer digits it would come back as 0.3. The fields are the
    // letter, value, step, absolute flag, three errors and the referenced spectrum.
    EXPECT_EQ(FitParameterText(parameter('a', 0.1 + 0.2, 1, 2)),
              "a,3.0000000000000004e-1,1.0000000000000000,0,0.0000000000000000,0.0000000000000000,"
              "0.0000000000000000,2");
}

// The letter is taken by its place, as the first character of the line, and the fields begin after
// the comma that follows it. For the letter ',' the text therefore starts with two commas.
TEST(ProjectKeys, AFitParameterLineReadsBackWhateverItsLetter) {
    // A comma as the letter once shifted every value one field on, at every save and load.
    for (char letter : {'a', 'z', ',', ';', '='}) {
        FitParameter p = parameter(letter, 0.25, 3, 2);
        p.errorIndependent = 0.5;
        EXPECT_EQ(ParseFitParameter(FitParameterText(p)), p) << FitParameterText(p);
    }
}

TEST(ProjectKeys, FitParameterLines) {
    struct Case {
        const char *text;
        char name;
        double value, step;
        bool absoluteStep;
        double e1, e2, e3;
        int16_t reference;
    };
    // Each field falls back on its own: value and step to 1, the errors to -1, the flag and the
    // reference to 0. An empty field keeps its place, so in "d,4,,1,,,,7" the 7 is still the
    // reference. A reference of 70000 does not fit 16 bits and becomes 0. Of a longer name such as
    // fg the first letter counts, and an empty line gives the letter a.
    const Case cases[] = {
        {"a", 'a', 1, 1, false, -1, -1, -1, 0},
        {"b,2.5000e-1,1.0000,1,1.2000e-2,-1.0000,-1.0000,0", 'b', 0.25, 1, true, 0.012, -1, -1, 0},
        {"c,x,y,z,u,v,w,q", 'c', 1, 1, false, -1, -1, -1, 0},
        {"d,4,,1,,,,7", 'd', 4, 1, true, -1, -1, -1, 7},
        {"e,1,2,0,3,4,5,70000", 'e', 1, 2, false, 3, 4, 5, 0},
        {"", 'a', 1, 1, false, -1, -1, -1, 0},
        {",,4,2,1,3,4,5,6", ',', 4, 2, true, 3, 4, 5, 6}, // the letter itself is a comma
        {"fg,4,2", 'f', 4, 2, false, -1, -1, -1, 0},
    };
    for (const Case &c : cases) {
        const FitParameter p = ParseFitParameter(c.text);
        EXPECT_EQ(p.name, c.name) << c.text;
        EXPECT_EQ(p.value, c.value) << c.text;
        EXPECT_EQ(p.step, c.step) << c.text;
        EXPECT_EQ(p.absoluteStep, c.absoluteStep) << c.text;
        EXPECT_EQ(p.errorIndependent, c.e1) << c.text;
        EXPECT_EQ(p.errorSupreme, c.e2) << c.text;
        EXPECT_EQ(p.errorIntegrated, c.e3) << c.text;
        EXPECT_EQ(p.referencedSpectrum, c.reference) << c.text;
        EXPECT_TRUE(p.valueSet) << c.text;
        // The line has no field for aprioriSize, so it has the same value in each of these cases.
        EXPECT_EQ(p.aprioriSize, 2e20);
    }
}

TEST(ProjectKeys, SectionDefaultsAndFallbacks) {
    struct Case {
        const char *name;
        const char *section;
        std::function<void(const Spectrum &)> check;
    };
    const Case cases[] = {
        {"empty section", "",
         [](const Spectrum &s) {
             // This case shows the values of missing keys; the next case gives some of the same
             // keys unreadable values.
             EXPECT_EQ(s.Params.WhereEnergy, -2);
             EXPECT_EQ(s.Params.ConvDeconv, 0);
             EXPECT_EQ(s.Params.DecRegularizer, 1.0);
             EXPECT_EQ(s.Params.BackBegE, -1);
             EXPECT_EQ(s.Params.BackEndE, -1);
             EXPECT_EQ(s.Params.Fitting, 0);
             EXPECT_FALSE(s.isManualCorrection);
             EXPECT_FALSE(s.Params.FitParameters) << "a spectrum without fitting keeps its list";
             EXPECT_TRUE(s.Params.vis_convOfDeconv);
             EXPECT_EQ(s.Params.EMax, 100000);
         }},
        {"bad numbers", "WhereEnergy=x\r\nEMax=abc\r\nDecRegularizer=q\r\nBackBegE=-\r\n",
         [](const Spectrum &s) {
             EXPECT_EQ(s.Params.WhereEnergy, -2);
             // EMax differs from the keys around it: missing it is 100000, but unreadable it
             // becomes 0. DecRegularizer and BackBegE get the same default either way.
             EXPECT_EQ(s.Params.EMax, 0);
             EXPECT_EQ(s.Params.DecRegularizer, 1.0);
             EXPECT_EQ(s.Params.BackBegE, -1);
         }},
        {"manual correction", "isManualCorrection=1\r\nExtraPointX=9000.5\r\n",
         [](const Spectrum &s) {
             EXPECT_TRUE(s.isManualCorrection);
             EXPECT_EQ(s.ExtraPointX, 9000.5);
             EXPECT_EQ(s.ExtraPointY, 1) << "missing: its default";
         }},
        {"bad extra point clears the manual correction",
         "isManualCorrection=1\r\nExtraPointX=9000.5\r\nExtraPointY=one\r\n",
         [](const Spectrum &s) {
             // An unreadable ExtraPointY switches the correction off, while a missing one, as in
             // the case before, gets 1 and leaves it on. The ExtraPointX that could be read is
             // kept.
             EXPECT_FALSE(s.isManualCorrection);
             EXPECT_EQ(s.ExtraPointX, 9000.5);
         }},
        {"fitting keys only with fitting on",
         "Fitting=0\r\nFitNormalize=0\r\nfitting_formula=a\r\nParamsCount=1\r\n"
         "FitParameter1=a,2\r\nFitConv=1\r\nfit_response_formula=gau(e,0,1)\r\n",
         [](const Spectrum &s) {
             // With Fitting=0 the section's FitNormalize=0, formula and parameter list are passed
             // over, so the values seen here are those the new spectrum started with.
             EXPECT_EQ(s.Params.FitNormalize, 1);
             EXPECT_EQ(s.Params.fittingFormula.text, "gau(E,m,p)*c+gau(E,n,s)*d");
             EXPECT_FALSE(s.FitFormulaSet);
             EXPECT_FALSE(s.Params.FitParameters);
             EXPECT_EQ(s.Params.FitConv, 1) << "read for every spectrum";
             EXPECT_EQ(s.Params.fitResponseFormula.text, "gau(e,0,1)");
         }},
        {"fit parameters with fitting on",
         "Fitting=1\r\nFitNormalize=0\r\nfitting_formula=b*E+a\r\nParamsCount=3\r\n"
         "FitParameter1=b,2\r\nFitParameter2=a\r\nFitParameter3=b,5\r\n",
         [](const Spectrum &s) {
             EXPECT_EQ(s.Params.FitNormalize, 0);
             EXPECT_EQ(s.Params.fittingFormula.text, "b*E+a");
             EXPECT_TRUE(s.FitFormulaSet);
             ASSERT_TRUE(s.Params.FitParameters);
             const FitParameterList &list = *s.Params.FitParameters;
             // The three lines are b with 2, a without a value and b with 5. The second b is
             // dropped, a gets the default value 1, and the list is ordered by letter and not by
             // line.
             ASSERT_EQ(list.size(), 2u) << "one parameter per letter, the first kept";
             EXPECT_EQ(list[0].name, 'a');
             EXPECT_EQ(list[0].value, 1);
             EXPECT_EQ(list[1].name, 'b');
             EXPECT_EQ(list[1].value, 2);
         }},
        {"a huge parameter count with a missing key",
         "Fitting=1\r\nParamsCount=2000000000\r\nFitParameter2=c,3\r\nfitparameter1=d,4\r\n"
         "FitParameter07=e,5\r\n",
         [](const Spectrum &s) {
             ASSERT_TRUE(s.Params.FitParameters);
             const FitParameterList &list = *s.Params.FitParameters;
             // Key names are matched without regard to case, so fitparameter1 gives d, but
             // FitParameter07 is not the key of number 7 and e is absent. The many missing numbers
             // all yield the letter blank, and as the list holds one parameter per letter they
             // leave a single entry. The blank sorts before c and d.
             ASSERT_EQ(list.size(), 3u);
             EXPECT_EQ(list[0].name, ' ') << "a missing key reads as the text \" \"";
             EXPECT_EQ(list[1].name, 'c');
             EXPECT_EQ(list[2].name, 'd');
         }},
    };
    for (const Case &c : cases) {
        // The checks run inside lambdas shared by one loop, so the trace is what tells which case
        // a failure belongs to.
        SCOPED_TRACE(c.name);
        // A fresh spectrum for each case keeps values read in one case from passing as defaults in
        // the next.
        Spectrum s = *CreateSpectrum("x", SpectrumKind::Full, nullptr, "x");
        const platform::Profile project =
            platform::Profile::parse(std::string("[Spectrum1]\r\n") + c.section);
        ReadSpectrumSection(project, "Spectrum1", s);
        c.check(s);
    }
}

// A text read from a file ends at a NUL byte, so that what is loaded can always be saved.
TEST(ProjectKeys, ATextEndsAtANulByte) {
    // The NUL is added as a std::string of length 1. Inside a literal it would end the text at
    // that point when the literal is appended, and the section would hold no NUL at all.
    const std::string section = std::string("[Spectrum1]\r\nfile=special\r\nModeTF=1\r\n") +
                                "response formula=gau(e,0,2)" + std::string(1, '\0') +
                                "\r\n[PCA]\r\n";
    auto s = CreateSpectrum("special", SpectrumKind::Special, nullptr, "special");
    DefineSpecial(*s, SpecialAverage, false, 0, 0);
    ReadSpectrumSection(platform::Profile::parse(section), "Spectrum1", *s);
    EXPECT_EQ(s->Params.responseFormula.text, "gau(e,0,2)");
    SpectrumList list;
    // The section has no ConvDeconv key, so it is switched on here, before the response formula is
    // looked for in the written text.
    s->Params.ConvDeconv = 1;
    list.append(std::move(s));
    const std::optional<std::string> text = ProjectText(list, ProjectState{});
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("response formula=gau(e,0,2)\r\n"), std::string::npos);
}

TEST(ProjectKeys, ExistingFitParametersAreReplaced) {
    Spectrum s = *CreateSpectrum("x", SpectrumKind::Full, nullptr, "x");
    // The list already holds z before the section is read. Afterwards q must be alone in it:
    // reading replaces the list and does not merge into it. Fitting=2 counts as fitting switched
    // on, just as 1 does.
    s.Params.FitParameters.emplace().insert(parameter('z', 9, 9));
    ReadSpectrumSection(platform::Profile::parse("[S]\r\nFitting=2\r\nParamsCount=1\r\n"
                                                 "FitParameter1=q,0.5\r\n"),
                        "S", s);
    ASSERT_EQ(s.Params.FitParameters->size(), 1u);
    EXPECT_EQ((*s.Params.FitParameters)[0].name, 'q');
    EXPECT_EQ((*s.Params.FitParameters)[0].value, 0.5);
}

TEST(ProjectKeys, SectionsAreFoundAsAProfileReadsThem) {
    // The text mixes LF, CR and CR LF line ends, a key before the first section, a header with
    // blanks and small letters, a header without its closing bracket, and a section name that
    // occurs twice.
    const platform::Profile whole = platform::Profile::parse(
        "Stray=0\n[Spectra]\rCount=2\n  [ spectrum1 ]  \r\nfile=a\r\n[abc\r\nx=1\r\n"
        "[Spectrum1]\r\nfile=b\r\n[PCA]\r\nisPCA=1\r\n");
    const ProfileSections sections(whole);
    // The whole profile serves as the reference: for each pair of section and key, present or not,
    // the split sections must answer as it does. The two ways of looking up a key thus cannot
    // drift apart unnoticed.
    for (const char *name : {"Spectra", "Spectrum1", "PCA", "Nowhere"})
        for (const char *key : {"Count", "file", "x", "isPCA", "Stray"})
            EXPECT_EQ(sections[name].value(name, key), whole.value(name, key))
                << name << " " << key;
    EXPECT_EQ(sections["SPECTRUM1"].value("Spectrum1", "file"), "a") << "the first one counts";
}

TEST(ProjectKeys, PopupMessages) {
    struct Case {
        const char *name;
        const char *section;
        std::optional<ProjectMessage> expected;
    };
    // String0 is the caption and Strings the number of lines, 1 when missing. No section, the
    // caption none or zero lines give no message. Lines are taken from String1 up to the first
    // gap, so String3 is dropped when String2 is missing. Leading stars turn into as many blanks,
    // a star further on stays, and each line ends in CR LF.
    const Case cases[] = {
        {"no section", "", std::nullopt},
        {"caption none", "[PopupMessage]\r\nString0=none\r\nString1=a\r\n", std::nullopt},
        {"no lines", "[PopupMessage]\r\nString0=Note\r\nStrings=0\r\nString1=a\r\n", std::nullopt},
        {"one line by default", "[PopupMessage]\r\nString0=Note\r\nString1=a\r\nString2=b\r\n",
         ProjectMessage{"Note", "a\r\n"}},
        {"stops at the first missing line",
         "[PopupMessage]\r\nString0=Read me\r\nStrings=3\r\nString1=first\r\nString3=third\r\n",
         ProjectMessage{"Read me", "first\r\n"}},
        {"leading stars become blanks",
         "[PopupMessage]\r\nString0=Note\r\nStrings=2\r\nString1=**indented * text\r\n"
         "String2=***\r\n",
         ProjectMessage{"Note", "  indented * text\r\n   \r\n"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReadProjectMessage(platform::Profile::parse(c.section)), c.expected) << c.name;
}

namespace {

using reading_test::ReadingTest;
using reading_test::SimpleFormat;

// Records the R texts and refreshes of the fitting group.
class RecordingFitting : public FittingHost {
public:
    void setRText(const std::string &r) override { rTexts.push_back(r); }
    void refreshFitting() override { ++refreshes; }
    std::vector<std::string> rTexts;
    int refreshes = 0;
};

// Records what loading asks of the main window and processes the spectra as the batch tool
// does.
class RecordingHost : public UnattendedProjectHost {
public:
    // The base class works on the spectra of the same AppState that the test loads into, so app
    // has to outlive the host.
    explicit RecordingHost(AppState &app) : UnattendedProjectHost(app.Spectra) {}
    ReaderHost &readerHost() override { return reader; }
    FittingHost &fittingHost() override { return fitting; }
    void closeProjectMessage() override { events.push_back("close message"); }
    void leaveEmptyState() override { events.push_back("leave empty state"); }
    void forgetSpectra() override { events.push_back("forget spectra"); }
    void showLoadingNumber(int number) override {
        events.push_back("number " + std::to_string(number));
    }
    void markChanged() override { events.push_back("changed"); }
    // Records the step and then lets the base class do the work. Without that call mu and the fit
    // curve would not be computed, and the tests compare their values.
    void recalculate(Spectrum &s, bool redraw) override {
        events.push_back("recalculate");
        UnattendedProjectHost::recalculate(s, redraw);
    }
    // Keeps the result for the tests and notes the settings in one event, such as "components 0
    // all" for a project without a [PCA] section.
    void showPrincipalComponents(const PCASettings &settings, const PCAResult &result) override {
        events.push_back("components " + std::to_string(settings.isPCA) + " " +
                         settings.PCASetString);
        components = result;
    }
    void refreshAfterLoading() override { events.push_back("refresh"); }
    void enterEmptyState() override { events.push_back("empty state"); }
    void showProjectMessage(const ProjectMessage &m) override {
        events.push_back("message " + m.caption);
        // The base class keeps the message, which the tests then read through message().
        UnattendedProjectHost::showProjectMessage(m);
    }

    // Stands in for the user when a data file is wrong: the answer is to skip that spectrum, so no
    // test waits for input.
    FixedAnswerHost reader{WrongDataAnswer::SkipSpectrum};
    RecordingFitting fitting;
    // One list for the whole run of loading, so a test can compare the order of the steps and not
    // just whether they happened.
    std::vector<std::string> events;
    PCAResult components;
};

using Events = std::vector<std::string>;

// mu of the test spectra: an edge at 9000 eV of height `step` on a slope.
double edge(double e, double step) {
    // At 9000 eV the exponential is 1 and half the step is reached: with step 1, mu is 0.2 + 0.005
    // + 0.5 = 0.705. The width of 3 eV spreads the edge over several points of the 2 eV grid.
    return 0.2 + 0.0001 * (e - 8950) + step / (1 + std::exp(-(e - 9000) / 3));
}

// Holds what the loading tests share: writers for data files, pieces of project text, and load(),
// which runs LoadProject on the app of ReadingTest. A test writes its data files, joins the
// sections it needs into a project, loads it and then looks at app, state, host.events and the
// message boxes.
class ProjectLoad : public ReadingTest {
protected:
    // An E,mu file of 51 points from 8950 to 9050 eV.
    std::string muFile(const std::string &name, double step) {
        std::string text = "E mu\n";
        for (int i = 0; i <= 50; ++i) {
            // Steps of 2 eV put point 25 exactly on the edge at 9000 eV and the last one, number
            // 50, at 9050 eV.
            const double e = 8950 + 2 * i;
            text += FixedText(e, 1) + " " + FixedText(edge(e, step), 6) + "\n";
        }
        return write(name, text);
    }
    // A beamline file with a header and the columns E, i0, i1 on the same energies.
    std::string beamlineFile(const std::string &name, double step) {
        std::string text = "# beamline scan\n# E i0 i1\n";
        for (int i = 0; i <= 50; ++i) {
            const double e = 8950 + 2 * i;
            // A measured i0 varies from point to point.
            const double i0 = 100000 + 10 * i;
            // i1 is i0 * exp(-mu), so ln(i0 / i1) gives back the curve of edge(). Both kinds of
            // data file therefore describe the same mu, up to the rounding of the written numbers.
            text += FixedText(e, 1) + " " + FixedText(i0, 1) + " " +
                    FixedText(i0 * std::exp(-edge(e, step)), 3) + "\n";
        }
        return write(name, text);
    }
    static std::string beamlineFormat() {
        return SimpleFormat("Beamline", "2", "#", "beamline", "Col1", "Col2", "Col3");
    }

    // The keys have to end in a line break of their own, or the header of the next section would
    // be joined to the last key.
    static std::string section(int number, const std::string &keys) {
        return "[Spectrum" + std::to_string(number) + "]\r\n" + keys;
    }
    static std::string spectra(int count) {
        return "[Spectra]\r\nCount=" + std::to_string(count) + "\r\nOnlyCurrSpVis=0\r\n";
    }
    static std::string muSection(int number, const std::string &file) {
        return section(number, "file=" + file + "\r\nFormat=Edge\r\nModeTF=1\r\n");
    }

    // The project is written into the test's folder first, so data files written there under the
    // same folder lie beside it. The name may contain a subfolder, which must exist already.
    bool load(const std::string &projectText, const std::string &name = "project.orp") {
        return LoadProject(app, write(name, projectText), state, host);
    }

    ProjectState state;
    // Declared in the derived class, so the app of the base class already exists when the host
    // takes its reference.
    RecordingHost host{app};
};

} // namespace

TEST_F(ProjectLoad, SaveLoadSaveGivesTheSameFile) {
    beamlineFile("scan1.txt", 1.0);
    muFile("foil2.dat", 0.6);
    // The text is deliberately not in the form a save gives: one path leads nowhere, numbers are
    // short and the PCA set reads 2,1. The comparison at the end is therefore between two saved
    // files and not with this text.
    const std::string project =
        spectra(3) +
        section(1, "file=/elsewhere/scan1.txt\r\nFormat=" + beamlineFormat() +
                       "\r\nModeTF=1\r\nNormalize=1\r\nvis_preedge=1\r\n") +
        section(2, "file=foil2.dat\r\nFormat=Edge\r\nModeTF=1\r\nNormalize=1\r\n"
                   "BaseLine=1\r\nBaseLineNKnots=4\r\nBaseLineKnot1=8950,0.2;1\r\n"
                   "BaseLineKnot2=8990,0.3;0\r\nBaseLineKnot3=9020,1.1;1\r\n"
                   "BaseLineKnot4=9050,1.2;1\r\nFitting=1\r\nFitNormalize=0\r\n"
                   "fitting_formula=a+b*(E-9000)\r\n"
                   "ParamsCount=2\r\nFitParameter1=a,1.0000,1.0000,0,-1,-1,-1,0\r\n"
                   "FitParameter2=b,3.3333333333333331e-3,1.5000e-1,1,-1,-1,-1,0\r\n") +
        section(3, "file=special\r\nModeTF=2;1,2\r\nBaseLine=-1\r\n") +
        "[PCA]\r\nisPCA=1\r\nPCASetString=2,1\r\n";
    // Without a file of formats the beamline format can be known from the project alone, which is
    // what the check of user.Format relies on.
    ASSERT_FALSE(std::filesystem::exists(path("formats.ini")));
    ASSERT_TRUE(load(project));
    EXPECT_TRUE(messages->boxes.empty()) << messages->texts().front();
    ASSERT_EQ(app.Spectra.count(), 3);

    const Spectrum &user = app.Spectra.at(0);
    EXPECT_EQ(user.FileType, 112);
    EXPECT_EQ(user.Format, beamlineFormat()) << "the format comes from the project";
    EXPECT_EQ(user.FullPath, path("scan1.txt")) << "found beside the project";
    EXPECT_EQ(user.LastIndex, 50);
    const Spectrum &foil = app.Spectra.at(1);
    ASSERT_TRUE(foil.Params.BaseLineKnots);
    EXPECT_EQ((*foil.Params.BaseLineKnots)[2].x, 9020);
    ASSERT_TRUE(foil.Params.FitParameters);
    EXPECT_EQ((*foil.Params.FitParameters)[1].value, 3.3333333333333331e-3);
    ASSERT_TRUE(foil.FitCurve) << "the fit is evaluated once";
    // The formula is a+b*(E-9000) with a = 1 and b = 1/300, so at 9030 eV the curve must be 1.1.
    // This holds if the stored parameters are used as they are and not fitted anew. int{} brings
    // the three indices to one type, as the list needs.
    for (int k : {int{foil.Params.WorkFirst}, 30, int{foil.Params.WorkLast}})
        EXPECT_NEAR((*foil.FitCurve)[k], 1 + 3.3333333333333331e-3 * ((*foil.Energy)[k] - 9000),
                    1e-12);
    // Three spectra are loaded but one has fitting on, so the fitting group gets a single R text
    // and a single refresh.
    EXPECT_EQ(host.fitting.rTexts.size(), 1u);
    EXPECT_EQ(host.fitting.refreshes, 1);
    EXPECT_FALSE(user.FitCurve) << "fitting is off there";
    const Spectrum &difference = app.Spectra.at(2);
    EXPECT_TRUE(difference.IsSpecial);
    EXPECT_EQ(difference.FileType, SpecialDifference);
    ASSERT_GT(difference.LastIndex, 10) << "the difference is recomputed";
    // The difference starts where both working ranges have begun, so its index 0 is the larger
    // WorkFirst of the two. Point 25 of the sources is at 25 minus that: with a larger WorkFirst
    // of 3 it would be 22.
    const int k = 25 - std::max(user.Params.WorkFirst, foil.Params.WorkFirst);
    EXPECT_NEAR((*difference.Mu)[k], (*user.Mu)[25] - (*foil.Mu)[25], 1e-12);
    EXPECT_EQ(app.CurrentSpectrum, &difference);
    EXPECT_EQ(state.pca.PCASetString, "1,2") << "the canonical form";
    EXPECT_EQ(host.components.status, PCAStatus::Done);

    const std::string saved = path("saved.orp");
    ASSERT_TRUE(SaveProject(saved, app.Spectra, state, nullptr));
    const std::string first = bytesOf(saved);
    EXPECT_NE(first.find("ModeTF=2;1,2\r\n"), std::string::npos);

    // A second AppState, with its own default spectrum, host and project state, makes sure that
    // what is saved again came from the file and not from the first load. The default spectrum has
    // to be set up before loading, as it is the current one until then.
    AppState again;
    SetPaths(again, path("orven"));
    again.DefaultSpectrum = CreateSpectrum("none", SpectrumKind::ParametersOnly, nullptr, "none");
    again.CurrentSpectrum = again.DefaultSpectrum.get();
    RecordingHost secondHost(again);
    ProjectState secondState;
    ASSERT_TRUE(LoadProject(again, saved, secondState, secondHost));
    const std::string resaved = path("resaved.orp");
    ASSERT_TRUE(SaveProject(resaved, again.Spectra, secondState, nullptr));
    EXPECT_EQ(bytesOf(resaved), first);
    EXPECT_TRUE(messages->boxes.empty());
}

TEST_F(ProjectLoad, AMissingDataFileIsReportedOnceAndTheOthersLoad) {
    muFile("a.dat", 1);
    muFile("c.dat", 0.5);
    const std::string missing = path("b.dat");
    ASSERT_TRUE(load(spectra(3) + muSection(1, path("a.dat")) + muSection(2, missing) +
                     muSection(3, path("c.dat"))));
    ASSERT_EQ(messages->boxes.size(), 1u);
    EXPECT_EQ(messages->boxes[0].text,
              "Cannot find the data file inside this project:\n" + missing);
    EXPECT_EQ(messages->boxes[0].caption, "Error");
    EXPECT_EQ(messages->boxes[0].icon, platform::Icon::Exclamation);
    ASSERT_EQ(app.Spectra.count(), 2);
    EXPECT_EQ(app.Spectra.at(0).FullPath, path("a.dat"));
    EXPECT_EQ(app.Spectra.at(1).FullPath, path("c.dat"));
    EXPECT_EQ(app.CurrentSpectrum, &app.Spectra.at(1));
    // The numbers shown count the spectra that were loaded, so c.dat, third in the project, is
    // shown as 2. The missing file leaves no event between the two, and the principal components
    // come once, after the last spectrum is processed.
    EXPECT_EQ(host.events, (Events{"close message", "leave empty state", "forget spectra",
                                   "number 1", "changed", "recalculate", "number 2", "changed",
                                   "recalculate", "components 0 all", "refresh"}));
}

TEST_F(ProjectLoad, ADataFileIsLookedForBesideTheProject) {
    std::filesystem::create_directories(dir / "moved");
    muFile("moved/a.dat", 1);
    muFile("b.dat", 1);
    // b.dat exists in both places with different steps, so the path found tells which place is
    // tried first. a.dat exists beside the project alone and must be found there from a path with
    // slashes as well as from one with backslashes.
    muFile("moved/b.dat", 2);
    ASSERT_TRUE(load(spectra(3) + muSection(1, "/gone/machine/a.dat") +
                         muSection(2, "C:\\data\\gone\\a.dat") + muSection(3, path("b.dat")),
                     "moved/project.orp"));
    EXPECT_TRUE(messages->boxes.empty());
    ASSERT_EQ(app.Spectra.count(), 3);
    EXPECT_EQ(app.Spectra.at(0).FullPath, path("moved/a.dat"));
    EXPECT_EQ(app.Spectra.at(1).FullPath, path("moved/a.dat")) << "a path of another system";
    EXPECT_EQ(app.Spectra.at(2).FullPath, path("b.dat")) << "the stored path comes first";
    // A loaded project is also remembered in the settings, under its full path.
    EXPECT_EQ(platform::ReadProfileString(app.SettingsPath, "Directories", "Project", ""),
              path("moved/project.orp"));
}

TEST_F(ProjectLoad, CountZeroLeavesTheWindowEmpty) {
    muFile("a.dat", 1);
    DropFiles(app, {path("a.dat")}, host);
    app.Spectra.at(0).Params.ModeTF = 2;
    app.Spectra.at(0).Params.SmoothMuDer = 3;
    // Dropping the file has reported to the same host, so its events are cleared to leave those of
    // the load.
    host.events.clear();
    // The project does have a section for one spectrum, but the count decides and it is not
    // loaded.
    ASSERT_TRUE(load(spectra(0) + muSection(1, path("a.dat"))));
    EXPECT_EQ(app.Spectra.count(), 0);
    EXPECT_EQ(app.CurrentSpectrum, app.DefaultSpectrum.get());
    EXPECT_EQ(app.DefaultSpectrum->Params.SmoothMuDer, 3) << "the current spectrum's parameters";
    // With nothing loaded the run ends in "empty state" where a load with spectra ends in
    // "refresh".
    EXPECT_EQ(host.events, (Events{"close message", "leave empty state", "forget spectra",
                                   "components 0 all", "empty state"}));
    EXPECT_TRUE(messages->boxes.empty());
}

TEST_F(ProjectLoad, AFileOfNoKnownTypeIsLeftOut) {
    const std::string junk = write("junk.bin", "\x01\x02 not a spectrum \xFF\n");
    muFile("a.dat", 1);
    ASSERT_TRUE(load(spectra(2) + section(1, "file=" + junk + "\r\nFormat=none\r\n") +
                     muSection(2, path("a.dat"))));
    // One box appears, with the path as its caption, and the loading goes on to the second
    // spectrum.
    ASSERT_EQ(messages->boxes.size(), 1u);
    EXPECT_EQ(messages->boxes[0].text, "Unknown data file format");
    EXPECT_EQ(messages->boxes[0].caption, junk);
    ASSERT_EQ(app.Spectra.count(), 1);
    EXPECT_EQ(app.Spectra.at(0).FullPath, path("a.dat"));
}

TEST_F(ProjectLoad, UnknownFormatNamesAreRecognisedFromTheFile) {
    beamlineFile("scan.txt", 1);
    // The project does not describe the format this time, so it has to be among the stored formats
    // before loading for the file to be recognised by it.
    writeFormats({beamlineFormat()});
    muFile("a.dat", 1);
    ASSERT_TRUE(load(spectra(2) + section(1, "file=" + path("scan.txt") + "\r\nFormat=none\r\n") +
                     section(2, "file=" + path("a.dat") + "\r\nFormat=gibberish\r\n")));
    EXPECT_TRUE(messages->boxes.empty());
    ASSERT_EQ(app.Spectra.count(), 2);
    EXPECT_EQ(app.Spectra.at(0).FileType, 112);
    EXPECT_EQ(app.Spectra.at(0).Format, beamlineFormat());
    EXPECT_EQ(app.Spectra.at(1).FileType, 102);
    EXPECT_EQ(app.Spectra.at(1).Format, "Edge");
}

TEST_F(ProjectLoad, AUserFormatKeepsItsSeparateColumn) {
    const std::string channels =
        SimpleFormat("Channels", "2", "#", "channels", "Col1", "Col2", "_Col3Col5");
    std::string text = "# channels\n";
    for (int i = 0; i <= 20; ++i)
        text += std::to_string(8990 + i) + " 100 10 20 " + std::to_string(30 + i) + "\n";
    write("ch.dat", text);
    ASSERT_TRUE(load(spectra(1) + section(1, "file=" + path("ch.dat") + "\r\nFormat=" + channels +
                                                 "\r\nSeparate Column=Eno\r\nModeTF=2\r\n")));
    EXPECT_TRUE(messages->boxes.empty());
    ASSERT_EQ(app.Spectra.count(), 1);
    const Spectrum &s = app.Spectra.at(0);
    EXPECT_EQ(s.SeparateColumn, 'E');
    EXPECT_EQ(s.Params.ModeTF, 2);
    EXPECT_EQ((*s.I1)[3], 33) << "column 5 is this spectrum's i1";
}

TEST_F(ProjectLoad, SpecialSpectraFollowTheirDefinition) {
    muFile("a.dat", 1);
    muFile("b.dat", 3);
    ASSERT_TRUE(load(spectra(4) + muSection(1, path("a.dat")) + muSection(2, path("b.dat")) +
                     section(3, "file=special\r\nModeTF=3;1,2\r\n") +
                     section(4, "file=special\r\nModeTF=1\r\n")));
    EXPECT_TRUE(messages->boxes.empty()) << messages->texts().front();
    ASSERT_EQ(app.Spectra.count(), 4);
    const Spectrum &rms = app.Spectra.at(2), &average = app.Spectra.at(3);
    EXPECT_EQ(rms.FileType, SpecialRms);
    EXPECT_TRUE(SpecialOverRange(rms));
    EXPECT_EQ(rms.SpecialArg2, 2);
    EXPECT_FALSE(SpecialOverRange(average)) << "over all spectra";
    const Spectrum &a = app.Spectra.at(0), &b = app.Spectra.at(1);
    // The average has no range and still covers a and b alone: the rms, spectrum 3 of the project,
    // does not enter it.
    EXPECT_NEAR((*average.Mu)[30], ((*a.Mu)[30] + (*b.Mu)[30]) / 2, 1e-12);
    // The rms divides by n - 1. For two values such as 1 and 3 the mean is 2, the squares add up
    // to 2, and the root of 2 / 1 is 1.414, which is |1 - 3| / sqrt(2).
    EXPECT_NEAR((*rms.Mu)[30], std::abs((*a.Mu)[30] - (*b.Mu)[30]) / std::sqrt(2.0), 1e-12);
    EXPECT_FALSE(rms.InitialMu) << "a special spectrum has no measured curves";
}

TEST_F(ProjectLoad, TheProjectMessageIsShownAfterLoading) {
    muFile("a.dat", 1);
    // Strings asks for three lines but String2 is missing, so the text ends after the first one.
    ASSERT_TRUE(load(spectra(1) + muSection(1, path("a.dat")) +
                     "[PopupMessage]\r\nString0=Beamtime 2024\r\nStrings=3\r\n"
                     "String1=**Cu K edge\r\nString3=never shown\r\n"));
    EXPECT_EQ(host.events.back(), "message Beamtime 2024");
    ASSERT_TRUE(host.message());
    EXPECT_EQ(host.message()->text, "  Cu K edge\r\n");
}

TEST_F(ProjectLoad, AProjectThatCannotBeReadChangesNothing) {
    muFile("a.dat", 1);
    DropFiles(app, {path("a.dat")}, host);
    host.events.clear();
    Spectrum *before = app.CurrentSpectrum;
    const std::string pipe = path("pipe.orp"), large = path("large.orp");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The content is a valid project, which resizing then extends to one byte over the limit. The
    // size is thus the one reason left to refuse it.
    write("large.orp", spectra(1) + muSection(1, path("a.dat")));
    std::filesystem::resize_file(large, platform::MaxTextFileBytes + 1);
    // Each is refused at once: none is opened for a blocking read or read to its end.
    for (const std::string &p :
         {path("nowhere.orp"), dir.string(), pipe, large, std::string("/dev/zero")})
        EXPECT_FALSE(LoadProject(app, p, state, host)) << p;
    EXPECT_EQ(messages->texts(),
              (std::vector<std::string>{"Cannot find file \"" + path("nowhere.orp") + "\"",
                                        "Cannot read the file " + dir.string() + ": a directory",
                                        "Cannot read the file " + pipe + ": not a regular file",
                                        "Cannot read the file " + large + ": larger than 16 MB",
                                        "Cannot read the file /dev/zero: not a regular file"}));
    // Not even "close message" was recorded: the file is read before the loader touches the
    // window, and that keeps the loaded spectrum and the pointer to it valid.
    EXPECT_TRUE(host.events.empty());
    ASSERT_EQ(app.Spectra.count(), 1);
    EXPECT_EQ(app.CurrentSpectrum, before);
}

TEST_F(ProjectLoad, AByteOrderMarkBeforeTheFirstSectionIsSkipped) {
    muFile("a.dat", 1);
    muFile("b.dat", 2);
    // If the three bytes stayed in front of the first header, [Spectra] would not be recognised
    // and its count of 2 would be lost.
    ASSERT_TRUE(load("\xEF\xBB\xBF" + spectra(2) + muSection(1, path("a.dat")) +
                     muSection(2, path("b.dat"))));
    EXPECT_TRUE(messages->boxes.empty()) << messages->texts().front();
    EXPECT_EQ(app.Spectra.count(), 2);
}

TEST_F(ProjectLoad, ValuesOutOfRangeTakeTheirDefaultsAndAreReportedOnce) {
    muFile("a.dat", 1);
    muFile("b.dat", 2);
    const std::string project = path("project.orp");
    // These values would look harmless if cut to a narrower type: 65538 to 16 bits is 2, 65539 is
    // 3, 98303 is 32767, 65536 is 0, and 256 to 8 bits is 0. They have to be checked before they
    // are narrowed. A dENew of 0 fits its type but is no usable grid step.
    ASSERT_TRUE(load("[Spectra]\r\nCount=65538\r\n" +
                     section(1, "file=" + path("a.dat") +
                                    "\r\nFormat=Edge\r\nModeTF=1\r\nBaseLine=1\r\n"
                                    "BaseLineNKnots=65539\r\nSmoothMuDer=98303\r\n"
                                    "TypeOfCorrection=256\r\nTransf2NewGrid=1\r\n"
                                    "EMinGrid=8950\r\ndENew=0\r\n") +
                     muSection(2, path("b.dat")) + "[PCA]\r\nisPCA=65536\r\n"));
    // The six values are gathered into one message, in the order in which they are read and not in
    // that of the file: dENew comes before BaseLineNKnots here.
    EXPECT_EQ(messages->texts(),
              (std::vector<std::string>{
                  project + ": values out of range were replaced by their defaults: [Spectra] "
                            "Count=65538, [Spectrum1] SmoothMuDer=98303, [Spectrum1] "
                            "TypeOfCorrection=256, [Spectrum1] dENew=0, [Spectrum1] "
                            "BaseLineNKnots=65539, [PCA] isPCA=65536"}));
    // The default count is 1, so the second section is not loaded although it is there.
    ASSERT_EQ(app.Spectra.count(), 1) << "the default count";
    const SpectrumParams &p = app.Spectra.at(0).Params;
    EXPECT_EQ(p.BaseLineNKnots, 10);
    EXPECT_EQ(p.SmoothMuDer, 0);
    EXPECT_EQ(p.TypeOfCorrection, 0);
    EXPECT_EQ(p.dENew, 0.2);
    EXPECT_EQ(state.pca.isPCA, 0);
}

TEST_F(ProjectLoad, ACountBeyondTheSectionsSkipsTheMissingOnesWithOneMessage) {
    muFile("a.dat", 1);
    muFile("b.dat", 2);
    const std::string project = path("project.orp");
    // 32767 is still an accepted count. The gap at number 2 does not end the loading: section 3 is
    // found, and the remaining 32765 numbers are reported together instead of one by one.
    ASSERT_TRUE(load(spectra(32767) + muSection(1, path("a.dat")) + muSection(3, path("b.dat"))));
    EXPECT_EQ(messages->texts(),
              (std::vector<std::string>{
                  project + ": 32765 of the 32767 spectra of the project have no section; they "
                            "were skipped"}));
    ASSERT_EQ(app.Spectra.count(), 2);
    EXPECT_EQ(app.Spectra.at(1).FullPath, path("b.dat"));
}

TEST_F(ProjectLoad, ASpecialSpectrumOfNoKnownKindIsLeftOut) {
    muFile("a.dat", 1);
    ASSERT_TRUE(load(spectra(3) + muSection(1, path("a.dat")) +
                     section(2, "file=special\r\nModeTF=7\r\n") +
                     section(3, "file=special\r\nModeTF=0;1,1\r\n")));
    // The message gives the spectrum's number in the project, 2 and 3, although neither takes a
    // place in the list.
    EXPECT_EQ(messages->texts(),
              (std::vector<std::string>{
                  "Spectrum 2 of the project is special of kind 7, which is none of average (1), "
                  "difference (2) and rms (3); it is left out",
                  "Spectrum 3 of the project is special of kind 0, which is none of average (1), "
                  "difference (2) and rms (3); it is left out"}));
    EXPECT_EQ(app.Spectra.count(), 1);
}

TEST_F(ProjectLoad, PathsLongerThan255CharactersAreKeptWhole) {
    std::string folder;
    // Each round adds 61 characters, so the loop stops after five rounds at 305. A single folder
    // name stays at 60, well within what file systems allow for one name.
    while (folder.size() < 280)
        folder += std::string(60, 'd') + "/";
    std::filesystem::create_directories(dir / folder);
    const std::string data = muFile(folder + "a.dat", 1);
    ASSERT_GT(data.size(), 300u);
    ASSERT_TRUE(load(spectra(1) + muSection(1, data)));
    EXPECT_TRUE(messages->boxes.empty()) << messages->texts().front();
    ASSERT_EQ(app.Spectra.count(), 1);
    EXPECT_EQ(app.Spectra.at(0).FullPath, data);
    EXPECT_EQ(app.Spectra.at(0).LastIndex, 50) << "the file is read";
    EXPECT_NE(ProjectText(app.Spectra, state)->find("file=" + data + "\r\n"), std::string::npos);
}

TEST_F(ProjectLoad, AProjectNameWithALineBreakIsNotWrittenIntoTheSettings) {
    muFile("a.dat", 1);
    write("orven.ini", "[Directories]\r\nProject=old.orp\r\n");
    // The file name itself holds line breaks and what looks like a section. Stored as the last
    // project it would add [OutputFormat] to the settings file, so the old entry stays instead,
    // while the project is loaded as usual.
    ASSERT_TRUE(load(spectra(1) + muSection(1, path("a.dat")),
                     "x.orp\n[OutputFormat]\nOnlyCurrentSpectrum=0"));
    EXPECT_EQ(bytesOf(app.SettingsPath), "[Directories]\r\nProject=old.orp\r\n");
    EXPECT_EQ(app.Spectra.count(), 1);
}

namespace {

const std::string Examples = std::string(ORVEN_SOURCE_DIR) + "/examples/";

// The example project, made by loading a short project of the example spectra and saving it with
// the data files named without their directory: the program then finds them beside the project
// wherever the examples are. Set ORVEN_WRITE_EXAMPLE_PROJECT=1 to write examples/example.orp.
class ExampleProject : public ProjectLoad {
protected:
    std::string generated() {
        // The seed uses full paths, because seed.orp lies in the temporary folder and not beside
        // the examples. The difference 2,1 is the oxide minus the foil.
        const std::string seed =
            spectra(4) + dataSection(1, "cu_foil_synthetic_transmission.dat", "CurrentsGeneral") +
            dataSection(2, "cu_oxide_synthetic_transmission.dat", "CurrentsGeneral") +
            section(3, "file=special\r\nModeTF=2;2,1\r\n") +
            dataSection(4, "cu_mixture_synthetic_mu.dat", "Edge") +
            "[PCA]\r\nisPCA=1\r\nPCASetString=1,2\r\n";
        if (!load(seed, "seed.orp"))
            return {};
        // Cuts the paths down to the file names after loading, when the data have been read. A
        // special spectrum has no data file, so its path is left alone.
        for (int i = 0; i < app.Spectra.count(); ++i) {
            Spectrum &s = app.Spectra.at(i);
            if (!s.IsSpecial)
                s.FullPath = FileNameOf(s.FullPath);
        }
        // ProjectText takes no message, so the section is added by hand at the end. Strings has to
        // match the number of lines: with a smaller value the last ones would not be shown.
        return ProjectText(app.Spectra, state).value_or("") +
               "[PopupMessage]\r\nString0=Example project\r\nStrings=4\r\n"
               "String1=Synthetic Cu K-edge spectra, background-subtracted and normalized:\r\n"
               "String2=**1 Cu foil and 2 CuO, both measured as i0 and i1; 3 their difference;\r\n"
               "String3=**4 a mixture of 60 % Cu and 40 % CuO, given as mu.\r\n"
               "String4=The principal components of 1 and 2 give the mixture's target "
               "transformation.\r\n";
    }
    static std::string dataSection(int number, const std::string &file, const std::string &format) {
        return section(number, "file=" + Examples + file + "\r\nFormat=" + format +
                                   "\r\nModeTF=1\r\nvis_preedge=1\r\nNormalize=1\r\n");
    }
};

} // namespace

TEST_F(ExampleProject, IsWhatTheExampleSpectraGive) {
    const std::string text = generated();
    ASSERT_FALSE(text.empty());
    EXPECT_TRUE(messages->boxes.empty()) << messages->texts().front();
    // With the variable set, the file is written before the comparison below reads it. Otherwise
    // the test changes nothing and reports a stored project that differs from the generated one.
    if (std::getenv("ORVEN_WRITE_EXAMPLE_PROJECT")) {
        ASSERT_TRUE(platform::WriteFileAtomically(Examples + "example.orp", text));
    }
    EXPECT_EQ(bytesOf(Examples + "example.orp"), text)
        << "examples/example.orp is out of step: run this test with "
           "ORVEN_WRITE_EXAMPLE_PROJECT=1";
}

TEST_F(ExampleProject, LoadsTheExampleSpectraFromBesideIt) {
    // LoadProject is called directly because load() would write a copy into the temporary folder,
    // where the data files are not beside it.
    ASSERT_TRUE(LoadProject(app, Examples + "example.orp", state, host));
    EXPECT_TRUE(messages->boxes.empty()) << messages->texts().front();
    ASSERT_EQ(app.Spectra.count(), 4);
    // Index 2 is left out: it is the difference, which has no data file of its own.
    for (int i : {0, 1, 3})
        EXPECT_EQ(app.Spectra.at(i).LastIndex, 340) << app.Spectra.at(i).FullPath;
    EXPECT_EQ(app.Spectra.at(0).FullPath, Examples + "cu_foil_synthetic_transmission.dat");
    EXPECT_EQ(host.components.status, PCAStatus::Done);
    const Spectrum &mixture = app.Spectra.at(3);
    ASSERT_TRUE(mixture.PCAorTargetCurve);
    // The mixture is 60 % Cu and 40 % CuO: its target transformation from Cu and CuO fits it.
    double worst = 0;
    // Compares the curves within the working range of the mixture and keeps the largest deviation,
    // so one bad point is enough to fail and cannot be hidden by an average.
    for (int k = mixture.Params.WorkFirst; k <= mixture.Params.WorkLast; ++k)
        worst = std::max(worst, std::abs((*mixture.PCAorTargetCurve)[k] - (*mixture.Mu)[k]));
    EXPECT_LT(worst, 0.05);
    ASSERT_TRUE(host.message());
    EXPECT_EQ(host.message()->caption, "Example project");
}
