/*
 * Checks how the texts of the range and option fields become spectrum parameters.
 * ReadRangeAndOptionFields parses the energy limits, the new grid, the normalization energy and
 * the smoothing passes, and also updates the index range. Bad energy limits fall back to the data
 * and bad passes to none, while a bad grid or normalization energy makes it return false, provided
 * that option is on. It may clear fields it was given, so the tests look at both the parameters
 * and the texts afterwards.
 */
#include "processing/limits.h"

#include "processing_fixture.h"

using namespace orven;
using namespace orven::testing;

namespace {

// With 1 eV steps from 9000 an index is the energy minus 9000. The 4 passes set here show whether
// the passes field was taken over.
std::unique_ptr<Spectrum> spectrum() {
    auto s = MakeSpectrum(EvenEnergies(9000, 1, 101), [](double e) { return e; });
    s->Params.SmoothMuDer = 4;
    return s;
}

} // namespace

TEST(Limits, ReadLimitsSetTheIndexRange) {
    auto s = spectrum();
    // The texts stand in the order lower limit, upper limit, first grid energy, grid step,
    // normalization energy, smoothing passes.
    OptionFieldTexts fields{"9010.5", " 9090 ", "", "", "", "2"};
    EXPECT_TRUE(ReadRangeAndOptionFields(*s, fields));
    const SpectrumParams &p = s->Params;
    EXPECT_FALSE(p.EMinAuto);
    EXPECT_FALSE(p.EMaxAuto);
    EXPECT_EQ(p.EMin, 9010.5);
    // 9010.5 lies between two points, so the range starts at 9011; 9090 falls on a point, which is
    // included.
    EXPECT_EQ(p.RangeFirst, 11);
    EXPECT_EQ(p.RangeLast, 90);
    EXPECT_EQ(p.SmoothMuDer, 2);
    EXPECT_EQ(fields.eMin, "9010.5") << "kept";
}

TEST(Limits, EmptyOrBadFieldsFollowTheData) {
    auto s = spectrum();
    OptionFieldTexts fields{"", "abc", "", "", "", ""};
    EXPECT_TRUE(ReadRangeAndOptionFields(*s, fields));
    EXPECT_TRUE(s->Params.EMinAuto);
    EXPECT_TRUE(s->Params.EMaxAuto);
    EXPECT_EQ(s->Params.EMin, 9000);
    EXPECT_EQ(s->Params.EMax, 9100);
    EXPECT_EQ(s->Params.RangeLast, 100);
    EXPECT_EQ(s->Params.SmoothMuDer, 0) << "a passes field that is no number means none";
}

TEST(Limits, LimitsOutsideTheDataAreResetAndTheirFieldsCleared) {
    // A lower limit on the last energy, or an upper one on the first, would leave a single point
    // and counts as outside too.
    for (auto [eMin, eMax] : {std::pair<const char *, const char *>{"9100", ""},
                              {"", "9000"},
                              {"9200", "9300"},
                              {"", "8000"}}) {
        auto s = spectrum();
        OptionFieldTexts fields{eMin, eMax, "", "", "", "0"};
        EXPECT_TRUE(ReadRangeAndOptionFields(*s, fields));
        EXPECT_TRUE(s->Params.EMinAuto && s->Params.EMaxAuto) << eMin << " " << eMax;
        EXPECT_EQ(fields.eMin, "");
        EXPECT_EQ(fields.eMax, "");
        EXPECT_EQ(s->Params.RangeFirst, 0);
        EXPECT_EQ(s->Params.RangeLast, 100);
    }
}

TEST(Limits, GridFieldsMustHoldAUsableGrid) {
    struct Case {
        const char *first, *step;
        bool read;
    };
    // The last two rows show that the first energy must exceed 1: "1" is refused and "1.01"
    // accepted. Likewise a step of 0.0001 is refused and 0.0002 accepted.
    const Case cases[] = {{"8990", "0.5", true}, {"8990", "abc", false},
                          {"x", "0.5", false},   {"8990", "0.0001", false},
                          {"1", "0.5", false},   {"1.01", "0.0002", true}};
    for (const Case &c : cases) {
        auto s = spectrum();
        s->Params.Transf2NewGrid = true;
        s->Params.EMinGrid = 500;
        s->Params.dENew = 0.2;
        OptionFieldTexts fields{"", "", c.first, c.step, "", "1"};
        EXPECT_EQ(ReadRangeAndOptionFields(*s, fields), c.read) << c.first << " " << c.step;
        if (c.read) {
            EXPECT_EQ(s->Params.dENew, std::stod(c.step));
        } else {
            EXPECT_EQ(s->Params.EMinGrid, 500) << "a refused grid is left as it was";
            EXPECT_EQ(s->Params.dENew, 0.2);
        }
    }
    auto s = spectrum();
    OptionFieldTexts fields{"", "", "x", "y", "", ""};
    EXPECT_TRUE(ReadRangeAndOptionFields(*s, fields)) << "the grid fields count only when on";
}

TEST(Limits, NormalizationEnergyIsReadOnlyForNormalizationAtE) {
    auto s = spectrum();
    s->Params.Normalize = 2;
    OptionFieldTexts fields{"", "", "", "", "x", ""};
    EXPECT_FALSE(ReadRangeAndOptionFields(*s, fields));
    fields.normalizeAtE = "9050.25";
    EXPECT_TRUE(ReadRangeAndOptionFields(*s, fields));
    EXPECT_EQ(s->Params.NormalizeAtE, 9050.25);
    // With the sign reversed the normalization is off, so the same unreadable text no longer
    // matters.
    s->Params.Normalize = -2;
    fields.normalizeAtE = "x";
    EXPECT_TRUE(ReadRangeAndOptionFields(*s, fields));
}

TEST(Limits, SmoothingPassesAreNeverNegative) {
    // 99999999 is held at the largest int16_t; simply narrowed, it would wrap to -7937. "1.5" is
    // no whole number and gives no passes.
    for (auto [text, passes] :
         {std::pair<const char *, int16_t>{"-3", 0}, {"12", 12}, {"99999999", 32767}, {"1.5", 0}}) {
        auto s = spectrum();
        OptionFieldTexts fields{"", "", "", "", "", text};
        EXPECT_TRUE(ReadRangeAndOptionFields(*s, fields));
        EXPECT_EQ(s->Params.SmoothMuDer, passes) << text;
    }
}
