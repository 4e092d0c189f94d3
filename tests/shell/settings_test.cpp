/*
 * Checks how spectrum parameters and a few window values are read from the [Spectrum] section of a
 * settings profile and written back to one. The first test runs a table of short section texts
 * through ReadDefaults, starting from BuiltInParams, and lets each case inspect the result. The
 * second looks at what ReadDefaults returns for the window, and the last sends changed parameters
 * through WriteDefaults and ReadDefaults and compares. The profiles live in memory, so no settings
 * file is touched.
 */
#include "shell/settings.h"
#include "spectra/keyio.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orven;

namespace {

// Puts the section header in front, so a case gives just its key lines, each ended by \r\n.
// Starting from BuiltInParams keeps fields that ReadDefaults leaves alone at a known value.
SpectrumParams readFrom(const std::string &spectrumSection) {
    SpectrumParams p = BuiltInParams();
    ReadDefaults(platform::Profile::parse("[Spectrum]\r\n" + spectrumSection), p);
    return p;
}

struct SettingsCase {
    const char *name;
    const char *section;
    std::function<void(const SpectrumParams &)> check;
};

} // namespace

TEST(Settings, EdgeCases) {
    // A real text cut to 12 characters loses its last digits: 8979.00000000001 becomes
    // 8979.0000000, which compares equal to 8979.
    const SettingsCase cases[] = {
        {"empty file", "",
         [](const SpectrumParams &p) {
             EXPECT_EQ(p.ModeTF, 1);
             EXPECT_EQ(p.ReperEnergy, 8979);
             EXPECT_EQ(p.NormalizeAtE, 9029);
             EXPECT_EQ(p.dENew, 0.2);
             EXPECT_EQ(p.BaseLineReg, 0.1);
             EXPECT_EQ(p.BaseLineNKnots, 10);
             EXPECT_EQ(p.fittingFormula.text, "gau(E,m,p)*c+gau(E,n,s)*d");
             EXPECT_EQ(p.responseFormula.text, "gau(e,0,4)");
             // An absent key gives 100000, while the text abc in the next case gives 0, so absence
             // and unreadable text have separate fallbacks. BaseLine gives -2 for both.
             EXPECT_EQ(p.EMax, 100000);
             EXPECT_EQ(p.WhereEnergy, -2);
             EXPECT_EQ(p.muCorr, -2);
             EXPECT_EQ(p.Normalize, -1);
             EXPECT_EQ(p.BaseLine, -2);
             EXPECT_EQ(BackgroundText(p.Background), "01100000000");
             EXPECT_EQ(p.style(Style::I0), ParseLineSpec("200,0,0;0;1"));
             EXPECT_EQ(p.style(Style::PCA), ParseLineSpec("0,157,255;0;1"));
             EXPECT_TRUE(p.vis_mu);
             EXPECT_TRUE(p.vis_convOfDeconv);
             EXPECT_TRUE(p.KnotsValid) << "ten knots make the knot table";
             ASSERT_TRUE(p.BaseLineKnots);
             EXPECT_EQ((*p.BaseLineKnots)[9], (Knot{9, 0}));
             EXPECT_TRUE(p.EMinAuto);
             EXPECT_FALSE(p.EShiftSet);
         }},
        {"bad EMax gives 0", "EMax=abc\r\n", [](const SpectrumParams &p) { EXPECT_EQ(p.EMax, 0); }},
        {"bad BaseLine gives -2", "BaseLine=x\r\n",
         [](const SpectrumParams &p) { EXPECT_EQ(p.BaseLine, -2); }},
        {"two knots ignore every knot key", "BaseLineNKnots=2\r\nBaseLineKnot1=5,6;0\r\n",
         [](const SpectrumParams &p) {
             EXPECT_FALSE(p.BaseLineKnots);
             EXPECT_FALSE(p.KnotsValid);
         }},
        {"knot without comma", "BaseLineNKnots=3\r\nBaseLineKnot1=1,2;0\r\nBaseLineKnot3=5.5\r\n",
         [](const SpectrumParams &p) {
             // Knot keys count from 1 and the table from 0, so BaseLineKnot1 fills entry 0.
             // BaseLineKnot3 has no comma, so its 5.5 is dropped and entry 2 falls back to {2, 0}
             // with flag 1.
             ASSERT_TRUE(p.BaseLineKnots);
             EXPECT_TRUE(p.KnotsValid);
             EXPECT_EQ((*p.BaseLineKnots)[0], (Knot{1, 2}));
             EXPECT_EQ((*p.BaseLineKnotFlags)[0], 0);
             EXPECT_EQ((*p.BaseLineKnots)[1], (Knot{1, 0})) << "missing knot: x = index";
             EXPECT_EQ((*p.BaseLineKnots)[2], (Knot{2, 0}));
             EXPECT_EQ((*p.BaseLineKnotFlags)[2], 1);
             EXPECT_EQ((*p.BaseLineKnots)[3], (Knot{3, 0})) << "unread knots keep their index";
         }},
        {"vis_mu of 2 reads as false", "vis_mu=2\r\nvis_i0=1\r\n",
         [](const SpectrumParams &p) {
             EXPECT_FALSE(p.vis_mu);
             EXPECT_TRUE(p.vis_i0);
         }},
        {"EShift_ref only with WhereEnergy 3", "WhereEnergy=3\r\nEShift_ref=-2.3\r\n",
         [](const SpectrumParams &p) {
             EXPECT_TRUE(p.EShiftSet);
             EXPECT_EQ(p.EShift, -2.3);
             EXPECT_EQ(p.EShift_ref, -2.3);
         }},
        {"EShift_ref ignored otherwise", "WhereEnergy=2\r\nEShift_ref=-2.3\r\n",
         [](const SpectrumParams &p) {
             EXPECT_FALSE(p.EShiftSet);
             EXPECT_EQ(p.EShift_ref, 0);
         }},
        {"background characters other than 1 are false", "Background=1x1\r\n",
         [](const SpectrumParams &p) { EXPECT_EQ(BackgroundText(p.Background), "10100000000"); }},
        {"real texts are cut to 12 characters", "ReperEnergy=8979.00000000001\r\n",
         [](const SpectrumParams &p) { EXPECT_EQ(p.ReperEnergy, 8979.0); }},
        {"bad line style parts take their defaults", "line_mu=a,5;x\r\n",
         [](const SpectrumParams &p) {
             // Traced by part: a is no number and gives 255, 5 is kept, the absent third number
             // gives 255, x gives 0 and the absent last part gives 1.
             EXPECT_EQ(p.style(Style::Mu), (LineSpec{255, 5, 255, 0, 1}));
         }},
        {"mixed-case keys", "REPERENERGY=7112\r\n",
         [](const SpectrumParams &p) { EXPECT_EQ(p.ReperEnergy, 7112); }},
    };
    for (const SettingsCase &c : cases) {
        SCOPED_TRACE(c.name);
        c.check(readFrom(c.section));
    }
}

TEST(Settings, WindowValues) {
    SpectrumParams p;
    WindowDefaults w = ReadDefaults(
        platform::Profile::parse("[Spectrum]\r\nfit_repaint=zz\r\nOnlyCurrSpVis=1\r\n"), p);
    EXPECT_EQ(w.fitRepaint, 50);
    EXPECT_TRUE(w.onlyCurrentVisible);
}

TEST(Settings, WrittenDefaultsReadBackEqual) {
    SpectrumParams p = BuiltInParams();
    p.WhereEnergy = 3;
    // Reading sets EShift and EShiftSet from EShift_ref when WhereEnergy is 3, so these four must
    // agree here or the parameters read back would differ.
    p.EShift_ref = p.EShift = -1.25;
    p.EShiftSet = true;
    p.ReperEnergy = 7112.5;
    p.Normalize = 2;
    p.EMinAuto = false;
    p.EMin = 7000;
    p.BaseLine = 1;
    p.BaseLineNKnots = 4;
    p.KnotsValid = true;
    KnotTable &knots = p.BaseLineKnots.emplace();
    for (int i = 0; i < MaxKnots; ++i)
        knots[static_cast<size_t>(i)] = {7000.0 + 25 * i, 0.125 * i};
    p.BaseLineKnotFlags.emplace().fill(1);
    (*p.BaseLineKnotFlags)[1] = 0;
    p.style(Style::Mu) = {10, 20, 30, 1, 3};
    p.vis_muDer = true;
    p.Background[0] = true;

    platform::Profile settings;
    WriteDefaults(settings, p, 50);
    // Starting from the built-in values means that a changed field can match p only by passing
    // through the settings.
    SpectrumParams back = BuiltInParams();
    ReadDefaults(settings, back);
    // Knots beyond those in use are not written, so only the first four round-trip.
    for (int i = 4; i < MaxKnots; ++i)
        knots[static_cast<size_t>(i)] = {static_cast<double>(i), 0.0};
    // The compiled forms are copied across so that the comparison rests on the formula texts and
    // not on whether reading compiles them.
    back.fittingFormula.compiled = p.fittingFormula.compiled;
    back.responseFormula.compiled = p.responseFormula.compiled;
    back.correctionFormula.compiled = p.correctionFormula.compiled;
    back.fitResponseFormula.compiled = p.fitResponseFormula.compiled;
    EXPECT_TRUE(back == p);
    // BaseLineKnot2 is entry 1: 7000 + 25 * 1 = 7025 and 0.125 * 1 = 0.125, followed by the flag
    // cleared above.
    EXPECT_EQ(settings.value("Spectrum", "BaseLineKnot2"), "7.02500E+0003, 1.25000E-0001;0");
}
