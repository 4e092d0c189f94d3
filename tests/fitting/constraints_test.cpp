/*
 * Checks how constraint lines typed as text become a set and how that set then changes the
 * vertices of a fit workspace. Text enters through accept(), which either replaces the whole set
 * or refuses with a message and keeps the old one. The second fixture builds a workspace whose
 * rows 1 to 4 are a, b, c and f, and apply() works through those rows in order. Right-hand sides
 * are evaluated at vertex 0, the base point, so rows set earlier influence later ones.
 */
#include "fitting/constraints.h"

#include "fitting/workspace.h"
#include "fitting_fixture.h"

using namespace orven;
using namespace orven::testing;

class Constraints : public FittingTest {
protected:
    MessageRecorder messages;
    ConstraintSet set;
};

TEST_F(Constraints, DialogLinesGiveKindsAndRightHandSides) {
    // In "fin0.1..0.5" the first letter is the parameter and "in" the relation, leaving 0.1..0.5
    // as the interval.
    ASSERT_TRUE(set.accept("c=1-a-b\r\nfin0.1..0.5\r\na>E*2\r\nb<3", nullptr));
    EXPECT_TRUE(set.active());
    EXPECT_EQ(set.kind('c'), ConstraintKind::Equal);
    EXPECT_EQ(set.kind('f'), ConstraintKind::In);
    EXPECT_EQ(set.kind('a'), ConstraintKind::Greater);
    EXPECT_EQ(set.kind('b'), ConstraintKind::Less);
    EXPECT_EQ(set.kind('d'), ConstraintKind::None);
    // An equality fixes its parameter, while an interval only limits it and leaves it free.
    EXPECT_FALSE(set.isFree('c'));
    EXPECT_TRUE(set.isFree('f'));
    EXPECT_EQ(set.of('a').text, "z*2") << "E is kept as z";
    EXPECT_EQ(set.of('f').text, "0.1..0.5");
    // The lines come back in order of the letters, not as entered (c, f, a, b), and each ends with
    // a line break.
    EXPECT_EQ(set.dialogText(), "a>z*2\r\n"
                                "b<3\r\n"
                                "c=1-a-b\r\n"
                                "fin0.1..0.5\r\n");
    EXPECT_TRUE(messages.requests.empty());
}

TEST_F(Constraints, ReopenedTextReadsBackToTheSameSet) {
    // A lone \n and a lone \r separate lines as well as \r\n does. The text read back holds z for
    // E, so accept() has to take both spellings.
    ASSERT_TRUE(set.accept("c=1-a-b\nfin0.1..0.5\ra>E*2", nullptr));
    ConstraintSet again;
    ASSERT_TRUE(again.accept(set.dialogText(), nullptr));
    EXPECT_EQ(again, set);
}

TEST_F(Constraints, ShortTextsSwitchConstraintsOff) {
    for (const char *text : {"", "\r\n", "a="}) {
        // Set again on each pass, so that the next text has a constraint to remove: accept()
        // replaces the set and does not merge into it.
        ASSERT_TRUE(set.accept("c=1", nullptr));
        ASSERT_TRUE(set.accept(text, nullptr)) << text;
        EXPECT_FALSE(set.active()) << text;
        EXPECT_EQ(set.kind('c'), ConstraintKind::None) << text;
    }
}

TEST_F(Constraints, ShortLineEndsTheReading) {
    // A line without a right-hand side ends the reading without an error: a from before it is
    // kept, c after it is dropped.
    ASSERT_TRUE(set.accept("a=1\r\nb=\r\nc=3", nullptr));
    EXPECT_EQ(set.kind('a'), ConstraintKind::Equal);
    EXPECT_EQ(set.kind('c'), ConstraintKind::None);
}

TEST_F(Constraints, WrongLinesAreRefusedAndTheSetStays) {
    // The message names the first character of the refused line and always "=", even where the
    // relation was ">" or "in".
    const struct {
        const char *text;
        const char *message;
    } cases[] = {
        {"c=1-", "Wrong formula format in \"c=\""},
        {"fin0.1", "Wrong formula format in \"f=\""},     // no ".."
        {"fin..0.5", "Wrong formula format in \"f=\""},   // an empty side
        {"f>0.1..0.5", "Wrong formula format in \"f=\""}, // ".." outside "in"
        {"a~1", "Wrong formula format in \"a=\""},        // no relation
        {"1=a", "Wrong formula format in \"1=\""},        // not a letter
        {"C=1", "Wrong formula format in \"C=\""},        // not a letter a … z
        {"b=1\r\n(=a", "Wrong formula format in \"(=\""}, // a later line
        {"a= 1", "Wrong formula format in \"a=\""},       // no blanks in formulas
    };
    // Starting from a set that isn't empty tells "unchanged" from "cleared". In the two-line case
    // the valid b=1 must not remain either.
    ASSERT_TRUE(set.accept("d>0", nullptr));
    const ConstraintSet before = set;
    for (const auto &c : cases) {
        messages.requests.clear();
        EXPECT_FALSE(set.accept(c.text, nullptr)) << c.text;
        ASSERT_EQ(messages.texts(), std::vector<std::string>{c.message}) << c.text;
        EXPECT_EQ(messages.requests[0].caption, "Error");
        EXPECT_EQ(set, before) << c.text;
    }
}

class ConstraintApplication : public FittingTest {
protected:
    void SetUp() override {
        FittingTest::SetUp();
        spectra.append(FitSpectrum(
            EvenEnergies(0, 1, 10), [](double) { return 1; }, "a+b+c+f"));
        s = &spectra.at(0);
        AddParameter(*s, 'a', 0.2);
        AddParameter(*s, 'b', 0.3);
        AddParameter(*s, 'c', 0);
        AddParameter(*s, 'f', 0);
        // Comes after the parameters are added, as the rows are taken from them; four parameters
        // give the five vertices filled below.
        workspace.rebuild(*s, spectra, nullptr);
        // Vertices 0 … 4 spread every parameter.
        for (int v = 0; v <= 4; ++v)
            for (int row = 1; row <= 4; ++row)
                workspace.setValue(row, v, 0.2 * v - 0.1 * row + (row == 1 ? 0.3 : 0));
    }
    SpectrumList spectra;
    Spectrum *s = nullptr;
    FitWorkspace workspace;
    ConstraintSet set;
    MessageRecorder messages;
};

TEST_F(ConstraintApplication, EqualityFromTheBasePointAndIntervalAtEveryVertex) {
    ASSERT_TRUE(set.accept("c=1-a-b\r\nfin0.1..0.5", nullptr));
    // One value below the interval, one inside, one above and one on each end: -1 becomes 0.1, 0.7
    // becomes 0.5, the others stay.
    const double f[] = {-1, 0.3, 0.7, 0.1, 0.5};
    for (int v = 0; v <= 4; ++v)
        workspace.setValue(4, v, f[v]);
    // a0 = 0.2 and b0 = -0.2 give c = 1 at every vertex; with vertex 1's own a = 0.4 and b = 0 it
    // would be 0.6.
    const double a0 = workspace.value(1, 0), b0 = workspace.value(2, 0);
    ASSERT_TRUE(set.apply(workspace));
    const double expected[] = {0.1, 0.3, 0.5, 0.1, 0.5};
    for (int v = 0; v <= 4; ++v) {
        EXPECT_DOUBLE_EQ(workspace.value(3, v), 1 - a0 - b0) << v;
        EXPECT_EQ(workspace.value(4, v), expected[v]) << v;
    }
}

TEST_F(ConstraintApplication, BoundsRaiseAndLower) {
    ASSERT_TRUE(set.accept("a>0.4\r\nb<0.2", nullptr));
    ASSERT_TRUE(set.apply(workspace));
    for (int v = 0; v <= 4; ++v) {
        // The values before apply(): a starts at 0.2 and is raised at vertex 0, b reaches 0.4 and
        // 0.6 and is lowered at vertices 3 and 4.
        const double a = 0.2 * v + 0.2, b = 0.2 * v - 0.2;
        EXPECT_DOUBLE_EQ(workspace.value(1, v), std::max(a, 0.4)) << v;
        EXPECT_DOUBLE_EQ(workspace.value(2, v), std::min(b, 0.2)) << v;
    }
}

TEST_F(ConstraintApplication, EarlierRowsFeedLaterRightHandSides) {
    ASSERT_TRUE(set.accept("a=5\r\nb=a*2\r\nf=E+1", nullptr));
    ASSERT_TRUE(set.apply(workspace));
    EXPECT_EQ(workspace.value(2, 3), 10) << "b follows the a set just before";
    EXPECT_EQ(workspace.value(4, 3), 1) << "E is 0 in a right-hand side";
}

TEST_F(ConstraintApplication, FailingRightHandSideFailsAndLeavesItsRow) {
    // c is -0.3 at vertex 0, so the logarithm fails in row 2, after row 1 has been written; a
    // keeps its 7, as nothing is rolled back.
    ASSERT_TRUE(set.accept("a=7\r\nb=ln(c)\r\nf=2", nullptr));
    const double b1 = workspace.value(2, 1), f1 = workspace.value(4, 1);
    EXPECT_FALSE(set.apply(workspace)) << "ln of a negative c";
    EXPECT_EQ(workspace.value(1, 1), 7);
    EXPECT_EQ(workspace.value(2, 1), b1);
    EXPECT_EQ(workspace.value(4, 1), f1) << "rows after the failing one are left too";
}

TEST_F(ConstraintApplication, InactiveSetChangesNothing) {
    // No text was accepted, so the set is inactive; apply() still reports success.
    const double before = workspace.value(3, 2);
    ASSERT_TRUE(set.apply(workspace));
    EXPECT_EQ(workspace.value(3, 2), before);
}
