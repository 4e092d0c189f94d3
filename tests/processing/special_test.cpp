/*
 * Checks how special spectra (averages, rms deviations and differences) are formed from the other
 * spectra of a list, with sources simple enough to work out by hand. The fixture appends ordinary
 * spectra first and special ones after them, and Specials then fills in the special ones. Sources
 * are named by their position in the list, so the order of the add calls is part of each test. The
 * last tests go through Recalculate as well and check that a special spectrum is formed again when
 * its sources change, with the same result as forming everything from scratch.
 */
#include "processing/special.h"

#include "processing/recalculate.h"
#include "processing_fixture.h"

#include <cmath>
#include <random>

using namespace orven;
using namespace orven::testing;

namespace {

// Spectra on one grid, E = 9000 … 9010, with mu = f(E) and the processed range first … last.
class SpecialSpectra : public ProcessingTest {
protected:
    // Point k lies at 9000 + k eV, and both range ends are inclusive indices, so the default 0 …
    // 10 covers all 11 points.
    Spectrum &add(const std::function<double(double)> &f, int first = 0, int last = 10) {
        auto s = MakeSpectrum(EvenEnergies(9000, 1, 11), f);
        s->Params.WorkFirst = static_cast<int16_t>(first);
        s->Params.WorkLast = static_cast<int16_t>(last);
        Spectrum &added = *s;
        spectra.append(std::move(s));
        return added;
    }
    // The two numbers count list positions from 1. A difference is the first spectrum minus the
    // second; with overRange an average or rms takes the ordinary spectra from the first number to
    // the second, both included. Otherwise an average or rms runs over all ordinary spectra and
    // the numbers stay 0.
    Spectrum &addSpecial(SpecialKind kind, bool overRange = false, int16_t first = 0,
                         int16_t second = 0) {
        auto s = CreateSpectrum("special", SpectrumKind::Special, nullptr, "special");
        DefineSpecial(*s, kind, overRange, first, second);
        Spectrum &added = *s;
        spectra.append(std::move(s));
        return added;
    }
    SpectrumList spectra;
    RecordingHost host;
    MessageRecorder messages;
};

} // namespace

TEST_F(SpecialSpectra, AverageIsThePointwiseMean) {
    Spectrum &a = add([](double e) { return e / 1000; });
    add([](double e) { return 3 * e / 1000; });
    (*a.Energy)[4] += 0.5; // energies differ a little: they are averaged too
    Spectrum &avg = addSpecial(SpecialAverage);
    Specials(spectra, host);
    EXPECT_TRUE(messages.requests.empty());
    EXPECT_EQ(avg.LastIndex, 10);
    EXPECT_EQ(avg.Params.WorkFirst, 0);
    EXPECT_EQ(avg.Params.WorkLast, 10);
    for (int k = 0; k <= 10; ++k) {
        // Only one of the two sources is moved by 0.5 eV at point 4, so the mean energy moves by
        // 0.25. Mu was computed before that move and stays at (1 + 3)/2 = 2 times E/1000 of the
        // original grid.
        double e = 9000 + k + (k == 4 ? 0.25 : 0);
        EXPECT_DOUBLE_EQ((*avg.Energy)[k], e);
        EXPECT_DOUBLE_EQ((*avg.Mu)[k], 2 * (9000 + k) / 1000.0);
    }
    EXPECT_EQ(avg.Params.BaseLine, -1) << "a new special spectrum has its base line off";
}

TEST_F(SpecialSpectra, RmsIsTheRootOfThePlainSumOfSquares) {
    add([](double) { return 1.0; });
    add([](double) { return 3.0; });
    Spectrum &rms = addSpecial(SpecialRms);
    Specials(spectra, host);
    for (int k = 0; k <= 10; ++k)
        EXPECT_DOUBLE_EQ((*rms.Mu)[k], std::sqrt(2.0)) << "sqrt((1-2)² + (3-2)²), not 1";
    // The curve is constant here, so its mean equals each of its points.
    EXPECT_DOUBLE_EQ(rms.SpecialValue, std::sqrt(2.0)) << "its mean value";
}

TEST_F(SpecialSpectra, AverageRunsOverTheCommonRangeShiftedToTheStart) {
    add([](double e) { return e; }, 2, 9);
    add([](double e) { return e + 2; }, 4, 10);
    Spectrum &avg = addSpecial(SpecialAverage);
    Specials(spectra, host);
    // The common range runs from the larger first index, max(2, 4) = 4, to the smaller last index,
    // min(9, 10) = 9. Its six points are stored from index 0, so source point 4 at 9004 eV becomes
    // point 0, with mu (9004 + 9006)/2 = 9005.
    EXPECT_EQ(avg.LastIndex, 5) << "points 4 … 9";
    EXPECT_DOUBLE_EQ((*avg.Energy)[0], 9004);
    EXPECT_DOUBLE_EQ((*avg.Mu)[0], 9005);
    EXPECT_DOUBLE_EQ((*avg.Mu)[5], 9010);
    EXPECT_EQ((*avg.Mu)[6], 0) << "cleared beyond the result";
}

TEST_F(SpecialSpectra, SourcesAreOrdinarySpectraOfTheRange) {
    add([](double) { return 1.0; });
    add([](double) { return 2.0; });
    add([](double) { return 4.0; });
    addSpecial(SpecialAverage);                              // 4: over all ordinary spectra
    Spectrum &some = addSpecial(SpecialAverage, true, 2, 4); // 5: spectra 2, 3 (4 is special)
    Specials(spectra, host);
    // The list index counts from 0 while the numbers in a definition count from 1, so at(3) is
    // spectrum 4. Its mean is (1 + 2 + 4)/3.
    EXPECT_DOUBLE_EQ((*spectra.at(3).Mu)[3], 7.0 / 3);
    // (2 + 4)/2 = 3; had spectrum 4 with its 7/3 been counted too, the mean would be about 2.78.
    EXPECT_DOUBLE_EQ((*some.Mu)[3], 3.0);
    EXPECT_TRUE(messages.requests.empty());
}

TEST_F(SpecialSpectra, DifferenceCoversOnlyTheCommonIndexRange) {
    add([](double e) { return e / 100; }, 1, 8);
    add([](double e) { return e / 200; }, 3, 10);
    Spectrum &diff = addSpecial(SpecialDifference, false, 1, 2);
    Specials(spectra, host);
    EXPECT_EQ(diff.LastIndex, 5) << "indices 3 … 8";
    for (int k = 0; k <= 5; ++k) {
        double e = 9003 + k;
        EXPECT_DOUBLE_EQ((*diff.Energy)[k], e);
        EXPECT_DOUBLE_EQ((*diff.Mu)[k], e / 100 - e / 200);
    }
    EXPECT_EQ(diff.Params.WorkLast, 5);
}

TEST_F(SpecialSpectra, DerivativesOfASpecialSpectrumAreZeroAtTheEnds) {
    add([](double e) { return (e - 9000) * (e - 9000); });
    // Subtracting zero leaves the parabola itself, whose derivatives are known: 2(E - 9000) = 10
    // at point 5, and 2 for the second. At point 10 the slope would be 20, so the zero expected
    // there is a rule for the ends and not a computed value.
    add([](double) { return 0.0; });
    Spectrum &diff = addSpecial(SpecialDifference, false, 1, 2);
    Specials(spectra, host);
    EXPECT_EQ((*diff.MuDer)[0], 0);
    EXPECT_EQ((*diff.MuDer)[10], 0);
    EXPECT_DOUBLE_EQ((*diff.MuDer)[5], 10);
    EXPECT_EQ((*diff.MuDer2)[0], 0);
    EXPECT_DOUBLE_EQ((*diff.MuDer2)[5], 2);
}

TEST_F(SpecialSpectra, InvalidNumbersGiveAnEmptyRange) {
    struct Case {
        SpecialKind kind;
        bool overRange;
        int16_t first, second;
        std::vector<std::string> messages;
    };
    // With two ordinary spectra and the special one, the valid numbers end at 3. The cases cover a
    // number past the end, a zero and a reversed range. An invalid difference is emptied silently,
    // whereas an average or rms also shows a message.
    const std::vector<Case> cases = {
        {SpecialDifference, false, 1, 3, {}}, // 3 is the special spectrum itself, the last one
        {SpecialDifference, false, 0, 1, {}},
        {SpecialAverage, true, 1, 5, {"Cannot calculate average spectrum"}},
        {SpecialRms, true, 0, 2, {"Cannot calculate rms spectrum"}},
        {SpecialRms, true, 2, 1, {"Cannot calculate rms spectrum"}},
    };
    for (const Case &c : cases) {
        // Each case starts with an empty list, so the special spectrum is number 3 again.
        // References from the previous case end here.
        spectra.clear();
        messages.requests.clear();
        add([](double e) { return e; });
        add([](double e) { return e; });
        Spectrum &s = addSpecial(c.kind, c.overRange, c.first, c.second);
        // A leftover range from an earlier result; the zeros expected below must come from
        // Specials resetting it.
        s.LastIndex = 7;
        s.Params.WorkLast = 7;
        Specials(spectra, host);
        EXPECT_EQ(messages.texts(), c.messages) << c.first << " " << c.second;
        for (const platform::MessageRequest &r : messages.requests) {
            EXPECT_EQ(r.caption, "Error");
            EXPECT_EQ(r.icon, platform::Icon::Exclamation);
        }
        EXPECT_EQ(s.LastIndex, 0);
        EXPECT_EQ(s.Params.WorkFirst, 0);
        EXPECT_EQ(s.Params.WorkLast, 0);
        EXPECT_EQ(*s.Mu, ZeroCurve());
    }
}

// The larger first index, 5, lies above the smaller last index, 3, so no point is common. The
// message appears although both spectra were made with the same energies.
TEST_F(SpecialSpectra, SpectraWithoutACommonRangeMustShareAGrid) {
    add([](double e) { return e; }, 0, 3);
    add([](double e) { return e; }, 5, 10);
    Spectrum &avg = addSpecial(SpecialAverage);
    Specials(spectra, host);
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"You should transform the spectra to the same grid"});
    EXPECT_EQ(avg.Params.WorkLast, 0);
}

TEST_F(SpecialSpectra, OnlyAListOfSpecialsHasNothingToAverage) {
    addSpecial(SpecialAverage);
    Specials(spectra, host);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Cannot calculate average spectrum"});
}

TEST_F(SpecialSpectra, DefinitionKeepsTheNumbersItUses) {
    auto s = CreateSpectrum("special", SpectrumKind::Special, nullptr, "special");
    DefineSpecial(*s, SpecialRms, false, 3, 4);
    EXPECT_TRUE(s->IsSpecial);
    // For a special spectrum the file type field holds its kind.
    EXPECT_EQ(s->FileType, SpecialRms);
    EXPECT_FALSE(SpecialOverRange(*s));
    DefineSpecial(*s, SpecialAverage, true, 3, 4);
    EXPECT_TRUE(SpecialOverRange(*s));
    EXPECT_EQ(s->SpecialArg2, 4);
}

namespace {

// The special spectra of `spectra` formed from scratch: a copy of the list has other spectra, so
// every special spectrum of it is formed anew.
SpectrumList formedAnew(const SpectrumList &spectra, ProcessingHost &host) {
    // The copies keep the order of the list, because definitions name their sources by position
    // and the caller compares the two lists index by index.
    SpectrumList copy;
    for (int i = 0; i < spectra.count(); ++i)
        copy.append(std::make_unique<Spectrum>(spectra.at(i)));
    Specials(copy, host);
    return copy;
}

} // namespace

TEST_F(SpecialSpectra, OnlyASpecialSpectrumWhoseSourcesChangedIsFormedAgain) {
    Spectrum &a = add([](double e) { return e / 100; });
    add([](double e) { return e / 200; });
    add([](double) { return 1.0; });
    add([](double) { return 2.0; });
    Spectrum &ab = addSpecial(SpecialDifference, false, 1, 2);
    Spectrum &cd = addSpecial(SpecialDifference, false, 3, 4);
    ProcessingContext context{spectra, host};
    Recalculate(context, a, false, StageFull, RedrawNone);
    // The revision tells whether a spectrum was formed again even where its values would come out
    // the same, which comparing curves could not.
    const uint64_t abFormed = ab.Revision, cdFormed = cd.Revision;
    EXPECT_DOUBLE_EQ((*cd.Mu)[5], -1);

    (*a.InitialMu)[5] = 7;
    Recalculate(context, a, false, StageFull, RedrawNone);
    EXPECT_NE(ab.Revision, abFormed) << "formed again";
    // Only the raw point was set to 7, so a full processing has to carry it into the mu of a
    // before the difference reads it: 7 - 45.025.
    EXPECT_DOUBLE_EQ((*ab.Mu)[5], 7 - 9005.0 / 200);
    EXPECT_EQ(cd.Revision, cdFormed) << "nothing it reads changed";

    // Taking a spectrum out changes what the numbers name: both are formed again.
    spectra.remove(0);
    // The definitions still say 1, 2 and 3, 4, but the numbers now name other spectra. Number 4
    // has become the first difference, so that one must be formed before the second reads it. The
    // reference a must not be used any more.
    Specials(spectra, host);
    EXPECT_DOUBLE_EQ((*ab.Mu)[5], 9005.0 / 200 - 1) << "now spectrum 2 minus spectrum 3";
    EXPECT_DOUBLE_EQ((*cd.Mu)[5], 2 - (9005.0 / 200 - 1)) << "spectrum 3 minus the difference";
}

// Recalculations of random spectra after random changes of their data leave every special
// spectrum as forming all of them every time would.
TEST_F(SpecialSpectra, FormingOnlyWhatChangedGivesWhatFormingEverythingGives) {
    // The ranges begin as 0 … 10, 1 … 10, 2 … 9 and 3 … 9. They differ, so shifting to the common
    // start is exercised, yet all share 3 … 9, so no special spectrum runs out of points.
    for (int k = 0; k < 4; ++k)
        add([k](double e) { return (k + 1) * e / 1000; }, k, 10 - k / 2);
    // These become spectra 5 to 9. Number 7 reads 6 and 5, so one changed raw point may have to
    // pass through two levels of special spectra.
    addSpecial(SpecialDifference, false, 1, 2);
    addSpecial(SpecialAverage);
    addSpecial(SpecialDifference, false, 6, 5); // of two special spectra
    addSpecial(SpecialRms, true, 2, 4);
    addSpecial(SpecialAverage, true, 1, 3);
    // The fixed seed gives the same sequence in each run, so a failing step can be reproduced.
    std::mt19937 random(7);
    ProcessingContext context{spectra, host};
    for (int step = 0; step < 200; ++step) {
        // The choice may fall on a special spectrum, which is then recalculated without any change
        // to its raw data.
        Spectrum &s = spectra.at(static_cast<int>(random() % spectra.count()));
        if (!s.IsSpecial)
            (*s.InitialMu)[random() % 11] = static_cast<double>(random() % 1000) / 100;
        if (random() % 4 == 0)
            s.Params.SmoothMuDer = static_cast<int16_t>(random() % 2);
        Recalculate(context, s, false, StageFull, RedrawNone);
        const SpectrumList anew = formedAnew(spectra, host);
        for (int i = 0; i < spectra.count(); ++i) {
            const Spectrum &kept = spectra.at(i), &formed = anew.at(i);
            if (!kept.IsSpecial)
                continue;
            // The comparison is exact, without a tolerance: keeping a spectrum must give the very
            // numbers that forming it again would.
            ASSERT_EQ(*kept.Mu, *formed.Mu) << "step " << step << ", spectrum " << i + 1;
            ASSERT_EQ(*kept.Energy, *formed.Energy) << "step " << step << ", spectrum " << i + 1;
            ASSERT_EQ(kept.Params.WorkLast, formed.Params.WorkLast);
            if (&kept != &s) {
                ASSERT_EQ(*kept.MuDer, *formed.MuDer) << "step " << step << ", spectrum " << i + 1;
            }
        }
    }
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(messages.requests.empty()) << messages.texts().front();
}
