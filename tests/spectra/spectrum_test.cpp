/*
 * Checks how spectra are created from a default spectrum, how parameters are copied between them,
 * and how an energy range becomes a pair of indexes. The tests start from a parameters-only
 * spectrum, fill in some of its optional parts, and pass it to CreateSpectrum to see what a full
 * or a special spectrum receives. Copies have to be deep: changing the source afterwards must not
 * reach the copy. The last test covers the sorted lists that hold data rows, fit parameters and
 * name pairs.
 */
#include "spectra/spectrum.h"

#include <gtest/gtest.h>

using namespace orven;

namespace {

FitParameter named(char letter) {
    FitParameter p;
    p.name = letter;
    return p;
}

// Has no defaults to copy from, hence the null. The other spectra in these tests take it as their
// source, so a test fills in its Params before calling CreateSpectrum.
std::unique_ptr<Spectrum> defaultSpectrum() {
    return CreateSpectrum("none", SpectrumKind::ParametersOnly, nullptr, "none");
}

} // namespace

TEST(Spectrum, NewFullSpectrumHasPlaceholderCurrentsAndZeroCurves) {
    auto def = defaultSpectrum();
    EXPECT_FALSE(def->Mu) << "a parameters-only spectrum has no curves";
    auto s = CreateSpectrum("a.dat", SpectrumKind::Full, def.get(), "/data/a.dat");
    ASSERT_TRUE(s->I0 && s->I1 && s->Mu && s->EnergyRaw && s->InitialMuDer);
    // The placeholder currents differ from point to point, I0 counting from 1 and I1 from 2, while
    // the calculated curves are zero. Index 4000 shows that the filling goes on far beyond the
    // first points.
    for (int i : {0, 1, 2, 4000}) {
        EXPECT_EQ((*s->I0)[i], i + 1);
        EXPECT_EQ((*s->I1)[i], i + 2);
        EXPECT_EQ((*s->Mu)[i], 0);
        EXPECT_EQ((*s->MuDer2)[i], 0);
        EXPECT_EQ((*s->Preedge)[i], 0);
    }
    EXPECT_FALSE(s->DeconvResult);
    EXPECT_FALSE(s->FitCurve);
    EXPECT_EQ(s->muSource(), s->InitialMu.get());
    EXPECT_EQ(s->Format, "none");
    EXPECT_EQ(s->FullPath, "/data/a.dat");
    EXPECT_EQ(s->SeparateColumn, '0');
    EXPECT_EQ(s->headerSize(), 0);
}

TEST(Spectrum, SpecialSpectrumHasOnlyItsCurvesAndNoOwnedParts) {
    auto def = defaultSpectrum();
    // The correction curve is set in the default only so that its absence from the special
    // spectrum means something: it was there to copy and was left out, while the fit parameters
    // next to it were taken over.
    def->Params.CorrectionCurve.emplace(ZeroCurve());
    def->Params.FitParameters.emplace().insert(named('c'));
    auto s = CreateSpectrum("special", SpectrumKind::Special, def.get(), "special");
    EXPECT_TRUE(s->Mu && s->MuDer && s->MuDer2 && s->Preedge && s->Energy);
    EXPECT_FALSE(s->I0);
    EXPECT_FALSE(s->EnergyRaw);
    EXPECT_FALSE(s->Params.CorrectionCurve);
    ASSERT_TRUE(s->Params.FitParameters) << "fit parameters are copied for special spectra too";
    EXPECT_EQ((*s->Params.FitParameters)[0].name, 'c');
}

TEST(Spectrum, FullSpectrumCopiesOwnedPartsDeeply) {
    auto def = defaultSpectrum();
    def->Params.ReperEnergy = 7112;
    // The reference writes straight into the default's curve. The value 2.5 at index 5 then tells
    // a copied curve from a fresh zero one.
    Curve &corr = def->Params.CorrectionCurve.emplace(ZeroCurve());
    corr[5] = 2.5;
    def->Params.BaseLineKnots.emplace();
    def->Params.BaseLineKnotFlags.emplace().fill(1);
    FitParameter withBuffer = named('a');
    withBuffer.interpolation.assign(10, 1.0);
    def->Params.FitParameters.emplace().insert(withBuffer);
    auto s = CreateSpectrum("a", SpectrumKind::Full, def.get(), "a");
    EXPECT_EQ(s->Params.ReperEnergy, 7112);
    ASSERT_TRUE(s->Params.CorrectionCurve);
    // Different addresses with equal contents are what make the copy deep. A shared curve would
    // pass the value check below but fail here.
    EXPECT_NE(s->Params.CorrectionCurve.get(), def->Params.CorrectionCurve.get());
    EXPECT_EQ((*s->Params.CorrectionCurve)[5], 2.5);
    EXPECT_TRUE(s->Params.KnotsValid);
    EXPECT_TRUE((*s->Params.FitParameters)[0].interpolation.empty())
        << "the copy's interpolation buffer starts as none";
}

TEST(Spectrum, AdoptAsDefaultsCopiesDeeplyAndIgnoresTheDefaultItself) {
    auto def = defaultSpectrum();
    // A snapshot taken first, because adopting a spectrum as its own default must leave its
    // parameters as they were.
    SpectrumParams before = def->Params;
    AdoptAsDefaults(*def, *def);
    EXPECT_TRUE(def->Params == before);

    auto s = CreateSpectrum("a", SpectrumKind::Full, def.get(), "a");
    s->Params.NormalizeAtE = 9100;
    (s->Params.CorrectionCurve.emplace(ZeroCurve()))[0] = 1.0;
    s->Params.OwnedNote.emplace("note");
    AdoptAsDefaults(*def, *s);
    // Equality is checked before the source is changed. After that the curve and the note in the
    // source get new values, and the defaults must still hold 1.0 and "note".
    EXPECT_TRUE(def->Params == s->Params);
    (*s->Params.CorrectionCurve)[0] = 99.0;
    *s->Params.OwnedNote = "changed";
    EXPECT_EQ((*def->Params.CorrectionCurve)[0], 1.0);
    EXPECT_EQ(*def->Params.OwnedNote, "note");
    EXPECT_FALSE(def->Params == s->Params) << "comparison sees owned parts";
}

TEST(Spectrum, IndexRange) {
    auto def = defaultSpectrum();
    auto s = CreateSpectrum("a", SpectrumKind::Full, def.get(), "a");
    s->LastIndex = 4;
    // Five energies at indexes 0 to 4. LastIndex is the index of the last point, not the number of
    // points.
    double e[] = {100, 110, 120, 130, 140};
    for (int i = 0; i < 5; ++i)
        (*s->EnergyRaw)[i] = e[i];
    // With limits 105 and 135 the range holds only the points inside: 110 at index 1 is the first
    // and 130 at index 3 the last, while the typed limits stay 105 and 135. An automatic limit is
    // replaced by the energy at that end, 100 or 140.
    struct Case {
        bool minAuto, maxAuto;
        double emin, emax;
        int first, last;
        double eminAfter, emaxAfter;
    } cases[] = {
        {true, true, 0, 0, 0, 4, 100, 140},
        {false, false, 110, 130, 1, 3, 110, 130},
        {false, false, 105, 135, 1, 3, 105, 135},
        {false, false, 150, 50, 0, 4, 150, 50}, // nothing in range: first 0, last LastIndex
        {false, true, 120, 0, 2, 4, 120, 140},
    };
    // The same spectrum serves all cases and IndexRange may write EMin and EMax back, so both
    // flags and both limits are set anew each time.
    for (const Case &c : cases) {
        s->Params.EMinAuto = c.minAuto;
        s->Params.EMaxAuto = c.maxAuto;
        s->Params.EMin = c.emin;
        s->Params.EMax = c.emax;
        IndexRange(*s);
        EXPECT_EQ(s->Params.RangeFirst, c.first);
        EXPECT_EQ(s->Params.RangeLast, c.last);
        EXPECT_EQ(s->Params.EMin, c.eminAfter);
        EXPECT_EQ(s->Params.EMax, c.emaxAfter);
    }
}

TEST(SortedLists, EqualKeysKeepTheFirstAndLettersStayInOrder) {
    // Rows arrive as 8980, 8970, 8980. The third is refused, and the first ends up at index 1
    // behind the smaller energy.
    DataRowList rows;
    EXPECT_TRUE(rows.insert({8980, {8980, 1}}));
    EXPECT_TRUE(rows.insert({8970, {8970, 2}}));
    EXPECT_FALSE(rows.insert({8980, {8980, 3}}));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].key, 8970);
    EXPECT_EQ(rows[1].values[1], 1) << "the first row read with an energy is kept";

    FitParameterList params;
    // The second 'c' is dropped, so five inserts leave four letters.
    for (char c : {'m', 'c', 'p', 'a', 'c'})
        params.insert(named(c));
    std::string order;
    for (const FitParameter &p : params)
        order += p.name;
    EXPECT_EQ(order, "acmp");

    // Name pairs are ordered and compared by their second member without regard to case. "ALPHA"
    // therefore counts as a repeat of "Alpha", which stands before "beta" although it was inserted
    // later.
    NamePairList names;
    names.insert({"1", "beta"});
    names.insert({"2", "Alpha"});
    EXPECT_FALSE(names.insert({"3", "ALPHA"}));
    EXPECT_EQ(names[0].first, "2");
}
