#include "spectra/project.h"
#include "spectra/projectkeys.h"

#include "processing/special.h"

#include "../shell/testdir.h"

#include "platform/messages.h"
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <functional>
#include <sys/stat.h>

using namespace orven;

namespace {

const std::string Fixtures = std::string(ORVEN_SOURCE_DIR) + "/tests/spectra/fixtures/project/";

std::string fixture(const std::string &name) {
    std::ifstream in(Fixtures + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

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

std::unique_ptr<Spectrum> special(SpecialKind kind, bool overRange, int16_t first, int16_t second) {
    auto s = CreateSpectrum("special", SpectrumKind::Special, nullptr, "special");
    DefineSpecial(*s, kind, overRange, first, second);
    return s;
}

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

ProjectState pcaOn(const std::string &text) {
    ProjectState state;
    state.onlyCurrentVisible = true;
    state.pca.isPCA = 1;
    state.pca.PCASetString = text;
    return state;
}

} // namespace

TEST(ProjectSave, WritesEveryKeyInTableOrderUnderItsCondition) {
    EXPECT_EQ(ProjectText(writtenSpectra(), pcaOn("1-2")), fixture("written.orp"));
}

TEST(ProjectSave, PCAOffWritesNeitherTheSetNorTheStyle) {
    SpectrumList list;
    list.append(everythingOff());
    const std::string text = ProjectText(list, ProjectState{});
    EXPECT_NE(text.find("[Spectra]\r\nCount=1\r\nOnlyCurrSpVis=0\r\n"), std::string::npos);
    EXPECT_EQ(text.find("line_PCA"), std::string::npos);
    EXPECT_EQ(text.substr(text.find("[PCA]")), "[PCA]\r\nisPCA=0\r\n");
}

TEST(ProjectSave, FittingWithoutParametersWritesNoFittingKeys) {
    SpectrumList list;
    list.append(everythingOff());
    list.at(0).Params.Fitting = 1;
    const std::string text = ProjectText(list, ProjectState{});
    EXPECT_NE(text.find("\r\nFitting=1\r\nline_i0="), std::string::npos) << text;
}

TEST(ProjectSave, EverySpectrumSectionReadsBackToTheSameKeys) {
    const SpectrumList list = writtenSpectra();
    const std::string text = ProjectText(list, pcaOn("all"));
    const platform::Profile project = platform::Profile::parse(text);
    for (int i = 0; i < list.count(); ++i) {
        const std::string section = "Spectrum" + std::to_string(i + 1);
        Spectrum copy = list.at(i);
        copy.Params = BuiltInParams();
        copy.Params.ModeTF = list.at(i).Params.ModeTF;
        copy.isManualCorrection = false;
        ReadSpectrumSection(project, section, copy);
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
    platform::InjectWriteFault(platform::WriteFault::Rename);
    EXPECT_FALSE(SaveProject(file, writtenSpectra(), ProjectState{}, nullptr));
    platform::SetMessageResponder(previous);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Cannot write the file");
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
    EXPECT_EQ(local.tm_sec, 10);
    EXPECT_EQ(readFile(file), ProjectText(writtenSpectra(), pcaOn("1,2")));
}

TEST(ProjectKeys, SpecialModeTexts) {
    struct Case {
        const char *text;
        SpecialDefinition expected;
    };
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
    auto difference = special(SpecialDifference, false, 1, 2);
    EXPECT_EQ(SpecialModeText(*difference), "2;1,2");

    const SpecialDefinition d = ParseSpecialMode(SpecialModeText(*average));
    auto loaded = special(static_cast<SpecialKind>(d.kind), d.numbered, d.first, d.second);
    EXPECT_TRUE(SpecialOverRange(*loaded));
    EXPECT_EQ(loaded->SpecialArg1, 2);
    EXPECT_EQ(loaded->SpecialArg2, 4);
}

TEST(ProjectKeys, FitParametersKeepEveryDigit) {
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
    EXPECT_EQ(FitParameterText(parameter('a', 0.1 + 0.2, 1, 2)),
              "a,3.0000000000000004e-1,1.0000000000000000,0,0.0000000000000000,0.0000000000000000,"
              "0.0000000000000000,2");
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
    const Case cases[] = {
        {"a", 'a', 1, 1, false, -1, -1, -1, 0},
        {"b,2.5000e-1,1.0000,1,1.2000e-2,-1.0000,-1.0000,0", 'b', 0.25, 1, true, 0.012, -1, -1, 0},
        {"c,x,y,z,u,v,w,q", 'c', 1, 1, false, -1, -1, -1, 0},
        {"d,4,,1,,,,7", 'd', 4, 1, true, -1, -1, -1, 7},
        {"e,1,2,0,3,4,5,70000", 'e', 1, 2, false, 3, 4, 5, 0},
        {"", 'a', 1, 1, false, -1, -1, -1, 0},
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
             EXPECT_FALSE(s.isManualCorrection);
             EXPECT_EQ(s.ExtraPointX, 9000.5);
         }},
        {"fitting keys only with fitting on",
         "Fitting=0\r\nFitNormalize=0\r\nfitting_formula=a\r\nParamsCount=1\r\n"
         "FitParameter1=a,2\r\nFitConv=1\r\nfit_response_formula=gau(e,0,1)\r\n",
         [](const Spectrum &s) {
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
             ASSERT_EQ(list.size(), 3u);
             EXPECT_EQ(list[0].name, ' ') << "a missing key reads as the text \" \"";
             EXPECT_EQ(list[1].name, 'c');
             EXPECT_EQ(list[2].name, 'd');
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Spectrum s = *CreateSpectrum("x", SpectrumKind::Full, nullptr, "x");
        const platform::Profile project =
            platform::Profile::parse(std::string("[Spectrum1]\r\n") + c.section);
        ReadSpectrumSection(project, "Spectrum1", s);
        c.check(s);
    }
}

TEST(ProjectKeys, ExistingFitParametersAreReplaced) {
    Spectrum s = *CreateSpectrum("x", SpectrumKind::Full, nullptr, "x");
    s.Params.FitParameters.emplace().insert(parameter('z', 9, 9));
    ReadSpectrumSection(platform::Profile::parse("[S]\r\nFitting=2\r\nParamsCount=1\r\n"
                                                 "FitParameter1=q,0.5\r\n"),
                        "S", s);
    ASSERT_EQ(s.Params.FitParameters->size(), 1u);
    EXPECT_EQ((*s.Params.FitParameters)[0].name, 'q');
    EXPECT_EQ((*s.Params.FitParameters)[0].value, 0.5);
}

TEST(ProjectKeys, PopupMessages) {
    struct Case {
        const char *name;
        const char *section;
        std::optional<ProjectMessage> expected;
    };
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
