// The F-test dialog's rules without its widgets.
#include "fitting/ftest.h"

#include "fitting/distributions.h"

#include <gtest/gtest.h>

namespace orven {
namespace {

// The richer fit normally starts with one degree fewer, but 1 − 1 would leave it none, so the pair
// is lifted to ν₁ = 2 and ν₂ = 1. F then has ν₁ − ν₂ = 1 and ν₂ = 1 degrees, while ν itself stays
// 1.
TEST(FTest, OneDegreeOfFreedomOpensWithTwoAgainstOne) {
    const FTest t(0.632, 3.5, 1);
    EXPECT_EQ(t.nu(), 1);
    EXPECT_EQ(t.nu1(), 2);
    EXPECT_EQ(t.nu2(), 1);
    EXPECT_EQ(t.fDegreesText(), "1, 1");
    EXPECT_EQ(t.chi2LevelText(), "0.632");
    EXPECT_EQ(t.fLevelText(), "0.632");
}

// The threshold is F = (χ₁²/χ₂² − 1) · ν₂/(ν₁ − ν₂) solved for χ₂². With ν₁ = 20 and ν₂ = 19 this
// gives 20/(1 + f/19).
TEST(FTest, OpensWithTheThresholdOfTheRicherFit) {
    const FTest t(0.632, 20, 20);
    EXPECT_EQ(t.nu1(), 20);
    EXPECT_EQ(t.nu2(), 19);
    EXPECT_NEAR(t.criticalChi2(), CriticalChi2(20, 0.632), 1e-12);
    EXPECT_EQ(t.criticalChi2Text(), "21.5043");
    const double f = CriticalF(1, 19, 0.632);
    EXPECT_NEAR(t.criticalF(), f, 1e-12);
    EXPECT_NEAR(t.chi2Second(), 20 / (1 + f / 19), 1e-12);
}

TEST(FTest, TheThresholdReachesTheLevelItWasFoundFor) {
    FTest t(0.632, 30, 25);
    ASSERT_TRUE(t.stepNu2("24", false)); // ν₂ = 23, two more parameters
    ASSERT_TRUE(t.stepFLevel("0.94", true));
    EXPECT_EQ(t.fLevelText(), "0.95");
    const double threshold = t.chi2Second();
    // The shown text goes back in as if typed. It carries rounded digits, so F and its level
    // return only within a tolerance.
    ASSERT_TRUE(t.chi2SecondEdited(t.chi2SecondText()));
    EXPECT_NEAR(t.f(), t.criticalF(), 1e-4);
    EXPECT_NEAR(t.fLevel(), 0.95, 1e-5);
    EXPECT_NEAR(t.chi2Second(), threshold, 1e-8);
}

TEST(FTest, TypedChi2OfTheRicherFitMustLieBelowTheFirst) {
    FTest t(0.632, 10, 12);
    const double f = t.f();
    // A refused entry, be it equal to the first χ², above it, not positive or unreadable, must
    // leave F as it was.
    EXPECT_FALSE(t.chi2SecondEdited("10"));
    EXPECT_FALSE(t.chi2SecondEdited("12.5"));
    EXPECT_FALSE(t.chi2SecondEdited("0"));
    EXPECT_FALSE(t.chi2SecondEdited("-1"));
    EXPECT_FALSE(t.chi2SecondEdited("x"));
    EXPECT_EQ(t.f(), f);
    ASSERT_TRUE(t.chi2SecondEdited("5"));
    // F = (10/5 − 1) · 11 / 1
    EXPECT_EQ(t.fText(), "11.000");
    EXPECT_NEAR(t.fLevel(), 1 - FUpperTail(11, 1, 11), 1e-12);
}

TEST(FTest, OneDenominatorDegreeReachesEveryLevelTheFieldShows) {
    // ν₁ = 2, ν₂ = 1: F(0.995; 1, 1) = 16210.72 (scipy).
    const FTest t(0.995, 4, 1);
    EXPECT_EQ(t.fText(), "16210.723");
    EXPECT_NEAR(t.chi2Second(), 4 / (1 + 16210.722720219726), 1e-12);
}

TEST(FTest, TooBigGivesAThresholdOfZeroAlsoForANewFirstChi2) {
    // F(0.9999; 1, 1) = 4.05e7, beyond what the field shows.
    FTest t(0.632, 4, 1); // ν₁ = 2, ν₂ = 1
    ASSERT_TRUE(t.stepFLevel("0.9998", true));
    EXPECT_EQ(t.fLevelText(), "0.9999");
    EXPECT_EQ(t.fText(), "too big");
    // An F too big to show counts as unbounded, and χ₁²/(1 + F) then tends to 0, whatever the
    // first χ² is.
    EXPECT_EQ(t.chi2Second(), 0);
    ASSERT_TRUE(t.chi2FirstEdited("7.5"));
    EXPECT_EQ(t.chi2First(), 7.5);
    EXPECT_EQ(t.chi2Second(), 0);
    EXPECT_EQ(t.chi2SecondText(), "0.00000000");
}

TEST(FTest, DegreesOfFreedomStayOrdered) {
    // Opens with ν₁ = 10 and ν₂ = 9. Steps start from the text passed in, not from the number
    // held.
    FTest t(0.632, 1, 10);
    ASSERT_TRUE(t.stepNu1("9", false)); // ν₁ = 8 ≤ ν₂ = 9: ν₂ follows down
    EXPECT_EQ(t.nu1(), 8);
    EXPECT_EQ(t.nu2(), 7);
    ASSERT_TRUE(t.stepNu2("7", true)); // ν₂ = 8: ν₁ follows up
    EXPECT_EQ(t.nu1(), 9);
    EXPECT_EQ(t.nu2(), 8);
    ASSERT_TRUE(t.stepNu1("1", false)); // the bottom: two against one
    EXPECT_EQ(t.nu1(), 2);
    EXPECT_EQ(t.nu2(), 1);
    // Stepping below 1 is held at 1 and still succeeds; only unreadable text returns false.
    ASSERT_TRUE(t.stepNu2("1", false));
    EXPECT_EQ(t.nu2(), 1);
    EXPECT_FALSE(t.stepNu2("one", true));
    ASSERT_TRUE(t.stepNu("1", false));
    EXPECT_EQ(t.nu(), 1);
    EXPECT_EQ(t.nuText(), "1");
    EXPECT_NEAR(t.criticalChi2(), CriticalChi2(1, 0.632), 1e-12);
}

} // namespace
} // namespace orven
