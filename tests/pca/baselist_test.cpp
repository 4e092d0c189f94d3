/*
 * Checks the parser of the typed spectrum list, the writer of its canonical form and the set of
 * kept components, with no spectra involved. The parser returns the numbers in typed order
 * together with a set of members, and the writer turns that set back into text, so order and
 * repeats survive only in the numbers.
 */
#include "pca/baselist.h"
#include "pca/settings.h"

#include <gtest/gtest.h>

using namespace orven;

namespace {

const char *const NotAList = "Cannot process the string for 'spectra to form the space'";
const char *const TooLarge = "the numbers should be less than 255";
const char *const NoSuchSpectrum = "you refer to non-existent spectrum";

SpectrumSet setOf(std::initializer_list<int> members) {
    SpectrumSet s;
    for (int m : members)
        s.set(static_cast<size_t>(m));
    return s;
}

} // namespace

// A falling range such as 3-1 adds nothing and is accepted, as is a comma at the end.
TEST(BaseList, ListsKeepTheOrderAndRepeatsAsTyped) {
    struct Case {
        const char *text;
        int loaded;
        std::vector<int> numbers;
        const char *canonical;
    } cases[] = {
        {"7,1-4,3", 7, {7, 1, 2, 3, 4, 3}, "1-4,7"},
        {"1,1,2", 2, {1, 1, 2}, "1,2"},
        {"all", 3, {1, 2, 3}, "1-3"},
        {"all", 0, {}, ""},
        {"3-1", 3, {}, ""},
        {"3-1,2", 3, {2}, "2"},
        {" 2 , 3", 3, {2, 3}, "2,3"},
        {"5,", 5, {5}, "5"},
        {"255", 255, {255}, "255"},
        {"2-2", 2, {2}, "2"},
    };
    for (const Case &c : cases) {
        BaseParse p = ParseBaseSpectra(c.text, c.loaded);
        ASSERT_TRUE(p.ok) << c.text << ": " << p.message;
        EXPECT_EQ(p.base.numbers, c.numbers) << c.text;
        EXPECT_EQ(CanonicalSpectrumSet(p.base.members), c.canonical) << c.text;
    }
}

// The limit of 255 comes before the check for existence: 256 with 300 loaded is too large, 255
// with 254 loaded does not exist. The limit also holds for the length of the list with repeats:
// 1-200,1-100 names no number above 200 but makes 300 entries.
TEST(BaseList, RefusedTextsSayWhy) {
    struct Case {
        const char *text;
        int loaded;
        const char *message;
    } cases[] = {
        {"abc", 5, NotAList},         {"1,,2", 5, NotAList},
        {",1", 5, NotAList},          {"1-", 5, NotAList},
        {"1-2-3", 5, NotAList},       {"1.5", 5, NotAList},
        {"All", 5, NotAList},         {"all ", 5, NotAList},
        {"256", 300, TooLarge},       {"1-256", 300, TooLarge},
        {"255", 254, NoSuchSpectrum}, {"0", 5, NoSuchSpectrum},
        {"6", 5, NoSuchSpectrum},     {"2-6", 5, NoSuchSpectrum},
        {"all", 256, TooLarge},       {"1-200,1-100", 255, TooLarge},
        {"99999999999", 5, NotAList},
    };
    for (const Case &c : cases) {
        BaseParse p = ParseBaseSpectra(c.text, c.loaded);
        EXPECT_FALSE(p.ok) << c.text;
        EXPECT_EQ(p.message, c.message) << c.text;
    }
    EXPECT_EQ(ParseBaseSpectra("2,1,x", 5).base.numbers, (std::vector<int>{2, 1}))
        << "what was read before the error";
}

// Two neighbours stay separate, as 5,6 shows.
TEST(BaseList, CanonicalFormWritesRunsOfThreeOrMoreAsRanges) {
    struct Case {
        SpectrumSet members;
        const char *text;
    } cases[] = {
        {setOf({}), ""},
        {setOf({1, 2, 3, 5, 6, 8, 10, 11, 12, 13}), "1-3,5,6,8,10-13"},
        {setOf({253, 254, 255}), "253-255"},
        {setOf({1, 255}), "1,255"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CanonicalSpectrumSet(c.members), c.text);
}

TEST(KeptComponents, AllKeptAtStartAndNeverEmptiedByAToggle) {
    KeptComponents kept;
    EXPECT_FALSE(kept.contains(0));
    EXPECT_TRUE(kept.contains(1) && kept.contains(255));
    EXPECT_FALSE(kept.contains(256));
    // Component 1 leaves at the first step; the set runs empty only at 255.
    for (int k = 1; k <= 255; ++k)
        kept.toggle(k);
    EXPECT_TRUE(kept.contains(1)) << "emptying puts component 1 back";
    for (int k = 2; k <= 255; ++k)
        EXPECT_FALSE(kept.contains(k)) << k;
    kept.toggle(1);
    EXPECT_TRUE(kept.contains(1));
    // With 3 added first, 1 can leave without emptying the set.
    kept.toggle(3);
    kept.toggle(1);
    EXPECT_FALSE(kept.contains(1));
    EXPECT_TRUE(kept.contains(3));
    KeptComponents before = kept;
    // Numbers outside 1 to 255 are ignored.
    kept.toggle(0);
    kept.toggle(256);
    EXPECT_EQ(kept, before);
}
