// The module loaded the way the program and dataread load it: opened at run time from the
// program's directory, its entries looked up by name.
#include "platform/modules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

using AlgFunc = long double (*)(const unsigned char *, const double *, const double *, int16_t,
                                uint8_t *);
using CheckFormula = uint8_t (*)(unsigned char *, int16_t);
using A2ip = void (*)(const unsigned char *, unsigned char *);

TEST(ExprcalcModule, OpensAndEvaluatesWhenLoadedAtRunTime) {
    const auto module = platform::Module::open("exprcalc.so", ORVEN_BIN_DIR);
    ASSERT_TRUE(module);
    // The casts are not checked by the compiler or the loader, so the three pointer types above
    // must match the exported signatures exactly.
    auto check = reinterpret_cast<CheckFormula>(module->entry("_CHECKFORMULA"));
    auto compile = reinterpret_cast<A2ip>(module->entry("_A2IP"));
    auto evaluate = reinterpret_cast<AlgFunc>(module->entry("_ALGFUNC"));
    ASSERT_TRUE(check && compile && evaluate);

    unsigned char formula[256] = {};
    const char text[] = "gau(z,0,4)*c";
    // sizeof counts the terminating zero, so 1 is taken off: the text has 12 characters, and the
    // length byte must be 12.
    formula[0] = sizeof text - 1;
    std::memcpy(formula + 1, text, sizeof text - 1);
    ASSERT_EQ(check(formula, 26), 1);
    // Source and destination are the same buffer; the conversion has to work in place.
    compile(formula, formula);
    double values[26] = {};
    values['c' - 'a'] = 2;
    // Evaluating the same buffer repeatedly shows that a run leaves it usable. With z = 0 and c =
    // 2 the value is 2·gau(0,0,4), about 0.1995.
    for (int repeat = 0; repeat < 3; ++repeat) {
        uint8_t code = 99;
        const double value = static_cast<double>(evaluate(formula, values, nullptr, 26, &code));
        EXPECT_EQ(code, 0);
        EXPECT_NEAR(value, 2 * 0.09973557010035818, 1e-15);
    }
}

} // namespace
