#include "platform/modules.h"

#include <gtest/gtest.h>

// The program binds the library by file name and its entries by export name.
TEST(SplinesModule, exportsTheFourEntriesByName) {
    auto module = platform::Module::open("splines.so", ORVEN_BIN_DIR);
    ASSERT_NE(module, nullptr);
    for (const char *name : {"SmoothingSpline", "InterpolateSpline", "PowerFit", "SmoothCurve"})
        EXPECT_NE(module->entry(name), nullptr) << name;
}
