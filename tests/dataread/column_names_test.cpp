/*
 * Checks that column names such as Col12 are rewritten in place as single letters, A to Z for
 * columns 1 to 26 and a to z for 27 to 52, while other text stays as it is.
 */
#include "support.h"

#include <cstring>

namespace dataread_test {
namespace {

struct ColumnCase {
    const char *formula;
    const char *expected;
};

class ColumnNames : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(ColumnNames, BecomeFormulaLetters) {
    // The function writes into the text it is given and a string literal must not be changed, so
    // the formula is first copied into an array.
    char text[256] = {};
    std::strcpy(text, GetParam().formula);
    Module().replaceColumnNames(text);
    EXPECT_STREQ(text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ColumnNames,
    ::testing::Values(ColumnCase{"Col12+Col1", "L+A"},             // Col12 before Col1 can match
                      ColumnCase{"Col1Col11", "AK"},               //
                      ColumnCase{"Col27*Col52", "a*z"},            // columns 27 ... 52 are a ... z
                      ColumnCase{"Col26-Col1", "Z-A"},             //
                      ColumnCase{"ln(Col2/Col3)", "ln(B/C)"},      //
                      ColumnCase{"col3+COL3+Col3", "col3+COL3+C"}, // case-sensitive
                      ColumnCase{"Col", "Col"},                    //
                      ColumnCase{"", ""}));

TEST(ColumnNames, LongTextIsRewrittenWhole) {
    std::string formula;
    for (int i = 0; i < 60; ++i)
        formula += "Col7+";
    formula += "Col8";
    std::string expected;
    for (int i = 0; i < 60; ++i)
        expected += "G+";
    expected += "H";
    // The text has 60 × 5 + 4 = 304 characters and shrinks to 121. The string object still holds
    // its old length afterwards, so the comparison goes through c_str(), which ends at the new
    // terminator.
    Module().replaceColumnNames(formula.data());
    EXPECT_STREQ(formula.c_str(), expected.c_str());
}

} // namespace
} // namespace dataread_test
