/*
 * Checks which letters a compiled formula reads as variables. Each table row is compiled, its
 * variable set is turned back into a string, and that string is compared with the expected one.
 */
#include "fitting/letters.h"

#include "fitting_fixture.h"

using namespace orven;
using namespace orven::testing;

namespace {

struct LettersCase {
    const char *formula;
    const char *letters;
};

// Bit 0 stands for a, so the letters come out in alphabetical order and once each, however often
// the formula uses them.
std::string lettersOf(const std::string &text) {
    Formula f{text, {}};
    EXPECT_TRUE(CompileFormula(f)) << text;
    const auto set = VariablesOf(f.compiled);
    std::string letters;
    for (size_t k = 0; k < set.size(); ++k)
        if (set.test(k))
            letters += static_cast<char>('a' + k);
    return letters;
}

} // namespace

class Letters : public FittingTest, public ::testing::WithParamInterface<LettersCase> {};

TEST_P(Letters, AreTheVariablesOfTheCompiledFormula) {
    EXPECT_EQ(lettersOf(GetParam().formula), GetParam().letters) << GetParam().formula;
}

// The energy E is reported as z and a capital Y as y, while function names add nothing: exp(-b*E)
// gives "bz".
INSTANTIATE_TEST_SUITE_P(Formulas, Letters,
                         ::testing::Values(LettersCase{"gau(E,m,p)*c+gau(E,n,s)*d", "cdmnpsz"},
                                           // The exponent mark of a literal is no parameter, a
                                           // variable e after a literal is.
                                           LettersCase{"1e5*a+2.5e-3*b", "ab"},
                                           LettersCase{"2*e", "e"}, LettersCase{"gau(2,e,5)", "e"},
                                           LettersCase{"3e+2", ""}, LettersCase{"exp(-b*E)", "bz"},
                                           LettersCase{"Y*y", "y"}));
