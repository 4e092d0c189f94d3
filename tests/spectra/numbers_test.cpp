/*
 * Checks two text parsers: numbers are refused unless the whole text fits, while a line
 * specification takes a default for each part that is missing or unreadable.
 */
#include "spectra/linespec.h"
#include "spectra/numbers.h"

#include <gtest/gtest.h>

using namespace orven;

TEST(Numbers, ParseRequiresTheWholeText) {
    EXPECT_EQ(ParseInteger(" -12 "), -12);
    EXPECT_FALSE(ParseInteger("12x"));
    EXPECT_FALSE(ParseInteger(""));
    EXPECT_FALSE(ParseInteger("1.5"));
    EXPECT_EQ(ParseReal("8979"), 8979.0);
    EXPECT_EQ(ParseReal(".8786204E+04"), 8786.204);
    EXPECT_EQ(ParseReal("-1e-3"), -1e-3);
    // "1e999" is too large for a double and is refused, not read as infinity.
    for (const char *bad : {"abc", "", "1,5", "inf", "nan", "0x10", "1e999", "5.5.5"})
        EXPECT_FALSE(ParseReal(bad)) << bad;
}

TEST(LineSpecs, ParseAndFormat) {
    struct Case {
        const char *text;
        LineSpec spec;
    } cases[] = {
        {"200,0,0;0;1", {200, 0, 0, 0, 1}}, {"255,127,0;1;3", {255, 127, 0, 1, 3}},
        {"300,0,0;0;1", {44, 0, 0, 0, 1}}, // the low 8 bits of each colour
        {"", {255, 0, 255, 0, 1}},          {"1,2", {1, 2, 255, 0, 1}},
        {"1,2,3;4", {1, 2, 3, 4, 1}},       {"x,2,3;y;z", {255, 2, 3, 0, 1}},
    };
    // "x,2,3;y;z" keeps its 2 and 3 and takes 255, 0 and 1 for the rest.
    for (const Case &c : cases)
        EXPECT_EQ(ParseLineSpec(c.text), c.spec) << c.text;
    EXPECT_EQ(FormatLineSpec({0, 157, 255, 0, 1}), "0,157,255;0;1");
}
