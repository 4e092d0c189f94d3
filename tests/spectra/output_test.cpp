/*
 * Checks how a list of spectra becomes a text file of TAB-separated columns. The choice of columns
 * is kept in a settings profile and cut down by UpdateOutputControls to what the spectra concerned
 * can give. OutputFileText turns the list, the current index and the choice into a header and rows
 * over the point indices the spectra share; CommonRowsText names the spectra that leave one row at
 * most, and WriteOutputFile puts the text on disk. The helpers derive energy and mu from the point
 * index, so expected rows can be worked out by hand.
 */
#include "spectra/output.h"

#include "../shell/testdir.h"

#include "platform/profile.h"
#include "spectra/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <random>
#include <sys/stat.h>

using namespace orven;

namespace {

// A spectrum read from a file of `fileType` whose working range is first … last, with energies
// 8900 + index and mu = index / 1000.
std::unique_ptr<Spectrum> measured(int16_t fileType, int16_t first, int16_t last) {
    auto s = CreateSpectrum("a.dat", SpectrumKind::Full, nullptr, "/data/a.dat");
    s->FileType = fileType;
    // Both ends belong to the range: 10 to 300 gives 291 rows.
    s->Params.WorkFirst = first;
    s->Params.WorkLast = last;
    for (size_t i = 0; i < CurveSize; ++i) {
        (*s->Energy)[i] = 8900.0 + static_cast<double>(i);
        (*s->Mu)[i] = static_cast<double>(i) / 1000;
    }
    return s;
}

// The range 0 to 2 gives three rows, so an output file has four lines with its header.
SpectrumList listOf(int count, int16_t fileType = 107) {
    SpectrumList list;
    for (int n = 0; n < count; ++n)
        list.append(measured(fileType, 0, 2));
    return list;
}

OutputOptions muOnly(bool onlyCurrent, bool commonEnergy = false) {
    OutputOptions o;
    // A new OutputOptions already has OnlyCurrentSpectrum and FinalMu on, so everything is cleared
    // before the wanted options are set.
    o.on.fill(false);
    o[OutputOption::OnlyCurrentSpectrum] = onlyCurrent;
    o[OutputOption::CommonEnergyColumn] = commonEnergy;
    o[OutputOption::FinalMu] = true;
    return o;
}

std::string headerOf(const std::string &text) {
    return text.substr(0, text.find("\r\n"));
}

// Needs each line, the last one too, to end with \r\n: `at` then lands exactly on the end of the
// text and no empty last line is added.
std::vector<std::string> linesOf(const std::string &text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

} // namespace

TEST(OutputOptions, ReadDefaultsAndOnlyTheIntegerOneAsTrue) {
    EXPECT_EQ(ReadOutputOptions(platform::Profile()), OutputOptions());
    OutputOptions defaults;
    EXPECT_TRUE(defaults[OutputOption::OnlyCurrentSpectrum]);
    EXPECT_TRUE(defaults[OutputOption::FinalMu]);
    EXPECT_FALSE(defaults[OutputOption::CommonEnergyColumn]);

    // FinalMu is on by default, so its false here shows two things: "finalmu" is matched whatever
    // its case, and a value other than 1 means false, not "keep the default".
    auto read = ReadOutputOptions(platform::Profile::parse(
        "[OutputFormat]\r\nfinalmu=2\r\nMuDer=1\r\nOnlyCurrentSpectrum=0\r\nFit=yes\r\n"));
    EXPECT_FALSE(read[OutputOption::FinalMu]) << "2 is not true";
    EXPECT_TRUE(read[OutputOption::MuDer]);
    EXPECT_FALSE(read[OutputOption::OnlyCurrentSpectrum]);
    EXPECT_FALSE(read[OutputOption::Fit]);
}

TEST(OutputOptions, WriteAllFifteenKeysInTableOrder) {
    platform::Profile settings;
    OutputOptions o;
    o[OutputOption::PCAorTarget] = true;
    // The whole text is compared, so a key that is added, renamed or moved shows up here.
    // fullPrecision is off and writes no key.
    WriteOutputOptions(settings, o);
    EXPECT_EQ(settings.serialize(),
              "[OutputFormat]\r\nOnlyCurrentSpectrum=1\r\nCommonEnergyColumn=0\r\n"
              "InitialEnergy=0\r\nI0=0\r\nI1=0\r\nInitialMu=0\r\nConvOfDeconvolvedMu=0\r\n"
              "Preedge=0\r\nCorrection=0\r\nBaseLine=0\r\nFit=0\r\nPCAorTarget=1\r\n"
              "FinalMu=1\r\nMuDer=0\r\nMuDer2=0\r\n");
    EXPECT_EQ(ReadOutputOptions(settings), o);
}

TEST(OutputControls, OneSpectrumForcesCurrentOnlyAndClearsCommonEnergy) {
    for (int count : {0, 1}) {
        SpectrumList list = listOf(count);
        OutputOptions o = muOnly(false, true);
        // The call changes the options passed in and returns which controls are enabled. With at
        // most one spectrum there is no choice between current and all, so both the option and the
        // control are settled here.
        OutputControls c = UpdateOutputControls(o, {list, 0, false});
        EXPECT_TRUE(o[OutputOption::OnlyCurrentSpectrum]) << count;
        EXPECT_FALSE(o[OutputOption::CommonEnergyColumn]) << count;
        EXPECT_FALSE(c.saveAllEnabled) << count;
        EXPECT_FALSE(c.commonEnergyEnabled) << count;
    }
    SpectrumList two = listOf(2);
    OutputOptions all = muOnly(false, true);
    OutputControls c = UpdateOutputControls(all, {two, 0, false});
    EXPECT_TRUE(c.saveAllEnabled && c.commonEnergyEnabled);
    EXPECT_TRUE(all[OutputOption::CommonEnergyColumn]);

    // With two spectra, saving all stays possible, but a shared energy column has no use for a
    // single spectrum: the choice of the current one clears and disables it.
    OutputOptions current = muOnly(true, true);
    c = UpdateOutputControls(current, {two, 0, false});
    EXPECT_TRUE(c.saveAllEnabled);
    EXPECT_FALSE(c.commonEnergyEnabled) << "choosing the current spectrum only";
    EXPECT_FALSE(current[OutputOption::CommonEnergyColumn]);
}

TEST(OutputControls, ColumnsASpectrumLacksAreClearedAndDisabled) {
    // Each case takes one thing away from a complete spectrum. The lambdas capture nothing, so
    // they convert to the plain function pointer `lack`.
    struct Case {
        const char *what;
        OutputOption option;
        void (*lack)(Spectrum &);
    } cases[] = {
        {"no currents read", OutputOption::I0, [](Spectrum &s) { s.FileType = 102; }},
        {"no currents read", OutputOption::I1, [](Spectrum &s) { s.FileType = 104; }},
        {"no convolution", OutputOption::ConvOfDeconvolvedMu,
         [](Spectrum &s) { s.HasConvOfDeconv = 0; }},
        {"background not subtracted", OutputOption::Preedge,
         [](Spectrum &s) { s.Params.vis_preedge_subtr = false; }},
        {"correction off", OutputOption::Correction, [](Spectrum &s) { s.Params.muCorr = -2; }},
        {"no correction curve", OutputOption::Correction,
         [](Spectrum &s) { s.Params.CorrectionCurve.reset(); }},
        {"base line off", OutputOption::BaseLine, [](Spectrum &s) { s.Params.BaseLine = -1; }},
        {"fitting off", OutputOption::Fit, [](Spectrum &s) { s.Params.Fitting = 0; }},
        {"no analysis curve", OutputOption::PCAorTarget,
         [](Spectrum &s) { s.PCAorTargetCurve.reset(); }},
        {"no initial energies", OutputOption::InitialEnergy,
         [](Spectrum &s) { s.InitialEnergy.reset(); }},
    };
    for (const Case &c : cases) {
        SpectrumList list;
        for (int n = 0; n < 3; ++n) {
            // Type 112 gives currents, unlike 102 and 104 in the cases above. The optional parts
            // are switched on and also get a curve: the correction column, for one, needs both.
            auto s = measured(112, 0, 2);
            s->HasConvOfDeconv = 1;
            s->ConvOfDeconvMu.emplace(ZeroCurve());
            s->Params.muCorr = 1;
            s->Params.CorrectionCurve.emplace(ZeroCurve());
            s->Params.BaseLine = 2;
            s->BaseLineCurve.emplace(ZeroCurve());
            s->Params.Fitting = 1;
            s->FitCurve.emplace(ZeroCurve());
            s->PCAorTargetCurve.emplace(ZeroCurve());
            list.append(std::move(s));
        }
        OutputOptions everything;
        everything.on.fill(true);
        everything[OutputOption::OnlyCurrentSpectrum] = false;

        // The call clears what cannot be written, so it works on a copy. Nothing is cleared here,
        // which proves that the later loss comes from `lack` alone.
        OutputOptions complete = everything;
        OutputControls before = UpdateOutputControls(complete, {list, 0, true});
        EXPECT_EQ(complete, everything) << c.what;
        EXPECT_TRUE(before.isEnabled(c.option)) << c.what;

        // Only the last of three spectra loses something, yet the column goes for all of them: it
        // is written for all the spectra concerned or for none.
        c.lack(list.at(2));
        OutputOptions o = everything;
        OutputControls after = UpdateOutputControls(o, {list, 0, true});
        EXPECT_FALSE(o[c.option]) << c.what;
        EXPECT_FALSE(after.isEnabled(c.option)) << c.what;
        EXPECT_TRUE(o[OutputOption::FinalMu] && after.isEnabled(OutputOption::FinalMu));

        OutputOptions current = everything;
        current[OutputOption::OnlyCurrentSpectrum] = true;
        OutputControls first = UpdateOutputControls(current, {list, 0, true});
        EXPECT_TRUE(current[c.option] && first.isEnabled(c.option))
            << c.what << ": only the spectra concerned count";
    }
}

TEST(OutputControls, AnalysisColumnNeedsThePrincipalComponentSwitch) {
    SpectrumList list = listOf(1);
    list.at(0).PCAorTargetCurve.emplace(ZeroCurve());
    OutputOptions o = muOnly(true);
    o[OutputOption::PCAorTarget] = true;
    EXPECT_FALSE(UpdateOutputControls(o, {list, 0, false}).isEnabled(OutputOption::PCAorTarget));
    EXPECT_FALSE(o[OutputOption::PCAorTarget]);
    // Set again because the call above cleared it.
    o[OutputOption::PCAorTarget] = true;
    EXPECT_TRUE(UpdateOutputControls(o, {list, 0, true}).isEnabled(OutputOption::PCAorTarget));
    EXPECT_TRUE(o[OutputOption::PCAorTarget]);
}

TEST(OutputFile, Headers) {
    struct Case {
        const char *what;
        int count;
        OutputOptions options;
        const char *header;
    } cases[] = {
        {"one spectrum, all spectra asked for", 1, muOnly(false), "E\tmu"},
        {"current only", 3, muOnly(true), "E\tmu"},
        {"own energies", 3, muOnly(false), "E1\tmu1\tE2\tmu2\tE3\tmu3"},
        {"common energy", 3, muOnly(false, true), "E\tmu1\tmu2\tmu3"},
    };
    for (const Case &c : cases) {
        SpectrumList list = listOf(c.count);
        // The index stays inside the list: 0 for a single spectrum, 1 for three.
        auto text = OutputFileText({list, 1 % c.count, false}, c.options);
        ASSERT_TRUE(text) << c.what;
        EXPECT_EQ(headerOf(*text), c.header) << c.what;
    }

    SpectrumList list = listOf(2);
    OutputOptions o;
    o.on.fill(true);
    o[OutputOption::OnlyCurrentSpectrum] = false;
    o[OutputOption::CommonEnergyColumn] = false;
    o[OutputOption::ConvOfDeconvolvedMu] = o[OutputOption::Correction] = o[OutputOption::BaseLine] =
        o[OutputOption::Fit] = o[OutputOption::PCAorTarget] = false;
    // The spectrum's number follows the name directly, or after "_" for i0 and i1. So "mu_der2" is
    // the MuDer column of spectrum 2 here, but the MuDer2 column when one spectrum is written
    // alone; MuDer2 of spectrum 1 is "mu_der21".
    EXPECT_EQ(headerOf(*OutputFileText({list, 0, false}, o)),
              "E1\tinitial_E1\ti0_1\ti1_1\tinitial_mu1\tmu_b1\tmu1\tmu_der1\tmu_der21\t"
              "E2\tinitial_E2\ti0_2\ti1_2\tinitial_mu2\tmu_b2\tmu2\tmu_der2\tmu_der22");
    o[OutputOption::OnlyCurrentSpectrum] = true;
    EXPECT_EQ(headerOf(*OutputFileText({list, 0, false}, o)),
              "E\tinitial_E\ti0\ti1\tinitial_mu\tmu_b\tmu\tmu_der\tmu_der2");
}

TEST(OutputFile, RowsOfTheCommonRangeByPointIndex) {
    SpectrumList list;
    list.append(measured(107, 10, 300));
    list.append(measured(107, 20, 250));
    // The shared rows run from the larger first index, max(10, 20) = 20, to the smaller last one,
    // min(300, 250) = 250, which makes 231 rows. Index 20 holds the energy 8900 + 20 and the mu
    // 20/1000.
    auto lines = linesOf(*OutputFileText({list, 0, false}, muOnly(false)));
    ASSERT_EQ(lines.size(), 1u + 231u);
    EXPECT_EQ(lines[1], "8920.00000\t0.02000\t8920.00000\t0.02000");
    EXPECT_EQ(lines.back(), "9150.00000\t0.25000\t9150.00000\t0.25000");

    auto current = linesOf(*OutputFileText({list, 0, false}, muOnly(true)));
    EXPECT_EQ(current.size(), 1u + 291u) << "the current spectrum's own range";
}

TEST(OutputFile, CommonEnergyRowsStartWithTheFirstSpectrumsEnergy) {
    // Three spectra with rows 0 to 2; lines[2] is index 1, after the header and index 0. The
    // energy 1 given to the second spectrum there must neither appear nor move its mu to another
    // row.
    SpectrumList list = listOf(3);
    (*list.at(1).Energy)[1] = 1;
    (*list.at(2).Mu)[1] = -0.012345678;
    (*list.at(0).Energy)[1] = 8979.5;
    auto lines = linesOf(*OutputFileText({list, 0, false}, muOnly(false, true)));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "8979.50000\t0.00100\t0.00100\t-0.01235");
}

// Many rows of numbers of every size, the huge and the non-finite ones among them: each row is
// the numbers' fixed texts joined by TABs, however the text is put together.
TEST(OutputFile, EveryRowHoldsTheFixedTextsOfItsNumbers) {
    SpectrumList list;
    for (int n = 0; n < 6; ++n)
        list.append(measured(107, 0, MaxPointIndex));
    const double odd[] = {1e20,   -3.5e17,          0.000004999999, -0.000005,
                          1e-300, 123456789.123455, std::nan(""),   -HUGE_VAL};
    // Each 97th row holds one of the odd values, shifted by the spectrum's number so that a row
    // mixes different ones: row 97 has odd[1] for n = 0 and odd[2] for n = 1. The other rows hold
    // a sine between -1000 and 1000.
    for (int n = 0; n < 6; ++n)
        for (size_t i = 0; i < CurveSize; ++i)
            (*list.at(n).Mu)[i] = i % 97 == 0 ? odd[(i / 97 + static_cast<size_t>(n)) % 8]
                                              : std::sin(static_cast<double>(i * (n + 1))) * 1e3;
    const auto lines = linesOf(*OutputFileText({list, 0, false}, muOnly(false, true)));
    ASSERT_EQ(lines.size(), 1u + CurveSize);
    // The expected row is put together one number at a time with five decimals; whatever way
    // OutputFileText builds its rows has to give the same bytes.
    for (size_t i = 0; i < CurveSize; ++i) {
        std::string expected;
        AppendFixedText(expected, (*list.at(0).Energy)[i], 5);
        for (int n = 0; n < 6; ++n) {
            expected += '\t';
            AppendFixedText(expected, (*list.at(n).Mu)[i], 5);
        }
        ASSERT_EQ(lines[i + 1], expected) << "row " << i;
    }
}

TEST(OutputFile, FullPrecisionReadsBackBitForBit) {
    SpectrumList list;
    list.append(measured(107, 0, MaxPointIndex));
    std::mt19937_64 random(7);
    for (size_t i = 0; i < CurveSize; ++i) {
        // Values of every size, subnormal ones among them, and their opposites.
        double mantissa = std::uniform_real_distribution<double>(1, 10)(random);
        // Runs from -320 to 319. From 309 on pow gives infinity, so infinite values have to
        // survive the way to text and back as well.
        int exponent = static_cast<int>(random() % 640) - 320;
        (*list.at(0).Mu)[i] = (i % 2 ? -1 : 1) * mantissa * std::pow(10.0, exponent);
        (*list.at(0).Energy)[i] = 8979 + std::uniform_real_distribution<double>(0, 1)(random);
    }
    (*list.at(0).Mu)[0] = 9.67e-5;
    (*list.at(0).Mu)[1] = -0.0;
    OutputOptions full = muOnly(true);
    full.fullPrecision = true;
    const auto lines = linesOf(*OutputFileText({list, 0, false}, full));
    ASSERT_EQ(lines.size(), 1u + CurveSize);
    EXPECT_EQ(lines[1].substr(lines[1].find('\t') + 1), "9.67e-05");
    for (size_t i = 0; i < CurveSize; ++i) {
        const std::string &line = lines[i + 1];
        const size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos);
        const double energy = std::strtod(line.substr(0, tab).c_str(), nullptr);
        const double mu = std::strtod(line.substr(tab + 1).c_str(), nullptr);
        // Compares the bits, since == takes -0.0 and 0.0 for equal and would miss a lost sign;
        // point 1 holds -0.0.
        ASSERT_EQ(std::memcmp(&energy, &(*list.at(0).Energy)[i], sizeof energy), 0) << line;
        ASSERT_EQ(std::memcmp(&mu, &(*list.at(0).Mu)[i], sizeof mu), 0) << line;
    }
    // The default keeps the five decimals: the small value loses its digits.
    const auto fixed = linesOf(*OutputFileText({list, 0, false}, muOnly(true)));
    EXPECT_EQ(fixed[1].substr(fixed[1].find('\t') + 1), "0.00010");
}

TEST(OutputOptions, ThePrecisionIsKeptOnlyOnceChosen) {
    platform::Profile settings;
    OutputOptions o;
    // The key is written when the setting is on or when the profile already holds the key. Off
    // therefore leaves no trace at first, but gives "0" after it has been on.
    WriteOutputOptions(settings, o);
    EXPECT_FALSE(settings.value(OutputFormatSection, FullPrecisionKey))
        << "files stay as they were";
    o.fullPrecision = true;
    WriteOutputOptions(settings, o);
    EXPECT_EQ(settings.value(OutputFormatSection, FullPrecisionKey), "1");
    EXPECT_TRUE(ReadOutputOptions(settings).fullPrecision);
    o.fullPrecision = false;
    WriteOutputOptions(settings, o);
    EXPECT_EQ(settings.value(OutputFormatSection, FullPrecisionKey), "0");
    EXPECT_EQ(ReadOutputOptions(settings), o);
}

TEST(OutputControls, CurrentsOfTheNewTypesAreThereWhenTheirFileHeldThem) {
    for (bool held : {false, true}) {
        SpectrumList list;
        // For type 201 the flag HasCurrents decides whether the currents can be written; the type
        // number alone does not tell.
        list.append(measured(201, 0, 2));
        list.at(0).HasCurrents = held;
        OutputOptions o = muOnly(true);
        o[OutputOption::I0] = true;
        OutputControls controls = UpdateOutputControls(o, {list, 0, false});
        EXPECT_EQ(controls.isEnabled(OutputOption::I0), held);
        EXPECT_EQ(o[OutputOption::I0], held);
    }
}

TEST(OutputFile, EmptyRangeGivesTheHeaderOnly) {
    SpectrumList list;
    // The larger first index, 30, lies past the smaller last one, 20, so no row is shared. That is
    // not a failure: the header still comes back with its line end.
    list.append(measured(107, 10, 20));
    list.append(measured(107, 30, 40));
    EXPECT_EQ(*OutputFileText({list, 0, false}, muOnly(false)), "E1\tmu1\tE2\tmu2\r\n");
}

TEST(OutputFile, ASpectrumWhoseFileCouldNotBeReadIsLeftOut) {
    SpectrumList list;
    list.append(measured(107, 10, 300));
    // If it counted, its range 0 to 1 would end before the other spectra begin and leave no common
    // rows at all.
    list.append(measured(107, 0, 1)); // the placeholder of a failed reading
    list.at(1).ReadFailed = true;
    list.append(measured(107, 20, 250));
    const auto lines = linesOf(*OutputFileText({list, 0, false}, muOnly(false)));
    EXPECT_EQ(lines[0], "E1\tmu1\tE3\tmu3") << "spectrum 3 keeps its number";
    ASSERT_EQ(lines.size(), 1u + 231u) << "the common rows of spectra 1 and 3";
    EXPECT_EQ(lines[1], "8920.00000\t0.02000\t8920.00000\t0.02000");
    EXPECT_FALSE(OutputFileText({list, 1, false}, muOnly(true))) << "nothing of it alone";
    EXPECT_FALSE(CommonRowsText({list, 0, false}, muOnly(false)));
}

TEST(OutputFile, TheSpectrumThatCutsTheCommonRowsIsNamed) {
    struct Case {
        std::vector<std::pair<int16_t, int16_t>> ranges;
        const char *text;
    };
    // In the first case spectrum 2 has a single point and is named alone. In the second each has
    // many points, but the smallest last index, 250, is that of spectrum 2 and the largest first
    // index, 260, that of spectrum 3, so the pair is named. The third shares 231 rows and gives no
    // text.
    const Case cases[] = {
        {{{10, 300}, {0, 0}, {20, 250}},
         "The output file holds one row at most: spectrum 2 has no more than one point"},
        {{{10, 300}, {20, 250}, {260, 400}},
         "The output file holds one row at most: spectra 2 and 3 share no more than one point "
         "index"},
        {{{10, 300}, {20, 250}}, nullptr},
    };
    for (const Case &c : cases) {
        SpectrumList list;
        for (auto [first, last] : c.ranges)
            list.append(measured(107, first, last));
        const std::optional<std::string> text = CommonRowsText({list, 0, false}, muOnly(false));
        EXPECT_EQ(text.value_or("none"), c.text ? c.text : "none");
        EXPECT_FALSE(CommonRowsText({list, 0, false}, muOnly(true))) << "one spectrum alone";
    }
}

TEST(OutputFile, NothingToWriteWithoutASpectrum) {
    SpectrumList none;
    EXPECT_FALSE(OutputFileText({none, 0, false}, muOnly(true)));
    // Index 5 lies past the list of two and counts as no current spectrum, which matters only when
    // the current one alone is to be written.
    SpectrumList list = listOf(2);
    EXPECT_FALSE(OutputFileText({list, 5, false}, muOnly(true)));
    EXPECT_TRUE(OutputFileText({list, 5, false}, muOnly(false))) << "all spectra need no current";
}

class OutputFileWrite : public TempDirTest {};

// Two spectra with every kind of value the number form meets: rounding up and down, negative
// values, values that round to zero, large energies.
TEST_F(OutputFileWrite, MatchesTheFixtureByteForByte) {
    SpectrumList list;
    list.append(measured(107, 1, 3));
    list.append(measured(102, 2, 4));
    // The ranges 1 to 3 and 2 to 4 share the indices 2 and 3, where the special values below are
    // put. With five decimals 99999.999996 becomes 100000.00000, 0.0000051 becomes 0.00001 and
    // -0.012345678 becomes -0.01235.
    Spectrum &a = list.at(0), &b = list.at(1);
    for (size_t i = 0; i < 5; ++i)
        (*b.Energy)[i] = 7112.0 + static_cast<double>(i) * 0.25;
    (*a.Mu)[2] = -0.012345678;
    (*a.Mu)[3] = 1e6 / 3;
    (*b.Mu)[2] = -0.000004;
    (*b.Mu)[3] = 99999.999996;
    (*a.MuDer)[3] = 2.5e-6;
    (*b.MuDer)[2] = 0.0000051;
    // Both spectra need the base line switched on and a curve; if one lacked it, the column would
    // be cleared for both.
    for (Spectrum *s : {&a, &b}) {
        s->Params.BaseLine = 1;
        s->BaseLineCurve.emplace(ZeroCurve());
    }
    (*b.BaseLineCurve)[3] = -7.5;

    OutputOptions o;
    o[OutputOption::OnlyCurrentSpectrum] = false;
    o[OutputOption::I0] = true; // cleared: the second spectrum has no currents
    o[OutputOption::BaseLine] = true;
    o[OutputOption::MuDer] = true;
    const std::string file = path("two.dat");
    ASSERT_TRUE(WriteOutputFile(file, {list, 0, false}, o).ok);
    EXPECT_EQ(readFile(file),
              readFile(ORVEN_SOURCE_DIR "/tests/spectra/fixtures/output_two_spectra.dat"));
}

TEST_F(OutputFileWrite, WritesTheTextAndStampsSecondsTen) {
    SpectrumList list = listOf(2);
    const std::string file = path("out.dat");
    writeFile(file, "an older, longer file that must be replaced completely\r\n");
    OutputResult r = WriteOutputFile(file, {list, 0, false}, muOnly(false));
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(readFile(file), *OutputFileText({list, 0, false}, muOnly(false)));

    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // The seconds of the file's time are expected to be 10 in local time. Within the same minute
    // that shifts the time by at most 49 seconds, so the 120 allowed below leave room for a change
    // of minute.
    std::tm local{};
    localtime_r(&st.st_mtim.tv_sec, &local);
    EXPECT_EQ(local.tm_sec, 10);
    EXPECT_LT(std::abs(std::difftime(st.st_mtim.tv_sec, std::time(nullptr))), 120.0);
}

TEST_F(OutputFileWrite, FailureSaysSoAndKeepsTheOldFile) {
    SpectrumList list = listOf(1);
    // The folder does not exist; it is not created, and the system's own reason ends the message.
    OutputResult r = WriteOutputFile(path("missing/out.dat"), {list, 0, false}, muOnly(true));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message,
              "Cannot write the file " + path("missing/out.dat") + ": No such file or directory");

    const std::string file = path("old.dat");
    writeFile(file, "old");
    platform::InjectWriteFault(platform::WriteFault::Write);
    r = WriteOutputFile(file, {list, 0, false}, muOnly(true));
    // Switched off before the checks, so that the fault does not reach a later write.
    platform::InjectWriteFault(platform::WriteFault::None);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Cannot write the file " + file + ": Input/output error");
    EXPECT_EQ(readFile(file), "old");

    // With no spectrum left to write, the message gives that reason instead of a system error, and
    // the old file is not replaced by an empty one.
    list.at(0).ReadFailed = true;
    r = WriteOutputFile(file, {list, 0, false}, muOnly(true));
    EXPECT_EQ(r.message,
              "Cannot write the file " + file + ": no spectrum holds data read from its file");
    EXPECT_EQ(readFile(file), "old");
}
