// The formula side of mu(Table,Z,E), with a stand-in for the tables.
#include "fake_tables.h"
#include "formula_helpers.h"

#include <gtest/gtest.h>

using namespace formula_test;

namespace {

// The table variables are global to the test program, so each test starts by setting all three.
class MuFunction : public testing::Test {
protected:
    void SetUp() override {
        fake_tables::available = true;
        fake_tables::answer = 0;
        fake_tables::lookups.clear();
    }
    // Only the flag is put back, so that tests outside this fixture find no tables; the answer and
    // the log are reset by the next SetUp.
    void TearDown() override { fake_tables::available = false; }
};

// Availability is asked at each check and not remembered, since switching the flag within the test
// changes the outcome. In the compiled form the arguments come first, each number after its 214,
// and the function's byte 195 last. Orven has turned E into z in the first text, while the second
// keeps the capital E as a letter.
TEST_F(MuFunction, IsKnownOnlyWhileTheTablesAreAvailable) {
    fake_tables::available = false;
    EXPECT_FALSE(Check(Orven("mu(1,29,E)")));
    EXPECT_FALSE(Check("MU(1,29,E)", 52));
    // Its byte code typed directly is no function either.
    EXPECT_FALSE(Check(Bytes({195, '(', '1', ',', '2', '9', ',', 'z', ')'})));
    fake_tables::available = true;
    EXPECT_EQ(Compile(Orven("mu(1,29,E)")), Bytes({214, '1', 214, '2', '9', 'z', 195}));
    EXPECT_EQ(Compile("MU(1,29,E)", 52), Bytes({214, '1', 214, '2', '9', 'E', 195}));
}

struct ArgumentCase {
    double table;
    double z;
    bool looksUp; // else the evaluation fails before any lookup
    // The rounded values are read only when looksUp is true, so failing cases leave them at 0.
    int16_t roundedTable = 0;
    int16_t roundedZ = 0;
};

void PrintTo(const ArgumentCase &c, std::ostream *os) {
    *os << "mu(" << c.table << ',' << c.z << ",E)";
}

class MuArguments : public MuFunction, public testing::WithParamInterface<ArgumentCase> {};

TEST_P(MuArguments, AreRoundedAndRangeChecked) {
    const ArgumentCase &c = GetParam();
    fake_tables::answer = 1234.5f;
    // Has more digits than a float can hold, so the comparison below shows that the energy is
    // narrowed to float for the lookup. The answer 1234.5 is exact in both types.
    const double energy = 8979.123456789;
    const Outcome out =
        Evaluate(*Compile(Orven("mu(a,b,E)")), {{'a', c.table}, {'b', c.z}, {'z', energy}});
    if (!c.looksUp) {
        EXPECT_EQ(out.code, 4);
        EXPECT_TRUE(fake_tables::lookups.empty());
        return;
    }
    ASSERT_EQ(out.code, 0);
    EXPECT_EQ(out.value, 1234.5);
    ASSERT_EQ(fake_tables::lookups.size(), 1u);
    EXPECT_EQ(fake_tables::lookups[0].table, c.roundedTable);
    EXPECT_EQ(fake_tables::lookups[0].z, c.roundedZ);
    EXPECT_EQ(fake_tables::lookups[0].energy, static_cast<float>(energy));
}

// Rounding comes before the range check: 5.4 becomes table 5 and is accepted, 5.5 becomes 6 and
// fails. Halves go up, as 0.5 gives 1 and not the even 0. Accepted are tables 1 to 5 and z from 1
// to 92.
INSTANTIATE_TEST_SUITE_P(Cases, MuArguments,
                         testing::Values(ArgumentCase{1, 29, true, 1, 29},
                                         ArgumentCase{1.4, 29.4, true, 1, 29},
                                         ArgumentCase{1.5, 29.5, true, 2, 30},
                                         ArgumentCase{5.4, 92.4, true, 5, 92},
                                         ArgumentCase{0.6, 0.5, true, 1, 1},
                                         ArgumentCase{6, 29, false}, ArgumentCase{5.5, 29, false},
                                         ArgumentCase{0.4, 29, false}, ArgumentCase{1, 93, false},
                                         ArgumentCase{1, 0.4, false}, ArgumentCase{1, -29, false}));

// A negative answer means that the lookup failed, while 0 is an ordinary value: 2·0 gives 0 with
// code 0. The log holds two entries because each evaluation asks once.
TEST_F(MuFunction, AFailedLookupFailsTheEvaluation) {
    const std::string f = *Compile(Orven("2*mu(1,29,E)"));
    fake_tables::answer = -1;
    EXPECT_EQ(Evaluate(f, {{'z', 8979}}).code, 4);
    fake_tables::answer = 0;
    const Outcome zero = Evaluate(f, {{'z', 8979}});
    EXPECT_EQ(zero.code, 0);
    EXPECT_EQ(zero.value, 0);
    EXPECT_EQ(fake_tables::lookups.size(), 2u);
}

} // namespace
