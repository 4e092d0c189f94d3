// The module is loaded by file name and its entries are found by their export names.
#include "linalg.h"
#include "platform/modules.h"

#include <gtest/gtest.h>

namespace {

TEST(Exports, AllEightEntriesAreFoundByName) {
    const auto module = platform::Module::open("linalg.so", ORVEN_BIN_DIR);
    ASSERT_NE(module, nullptr);
    for (const char *name : {"_TRIDIAGONAL_N", "_F02BEZ", "_JACOBI", "_HHRED_ALL", "_TRED2",
                             "_TQL2", "_INVERSE", "_DETERMINANT"})
        EXPECT_NE(module->entry(name), nullptr) << name;
}

TEST(Exports, DeterminantCalledThroughTheLoadedEntry) {
    const auto module = platform::Module::open("linalg.so", ORVEN_BIN_DIR);
    ASSERT_NE(module, nullptr);
    // Taking the type from the declaration in the header keeps this cast in step with it; a
    // pointer cast to another signature could not be called properly.
    auto determinant = reinterpret_cast<decltype(&_DETERMINANT)>(module->entry("_DETERMINANT"));
    ASSERT_NE(determinant, nullptr);
    double row0[2] = {2, 1}, row1[2] = {4, 3};
    double *rows[2] = {row0, row1};
    // 2·3 − 1·4 = 2, and such small whole numbers are exact, so no tolerance is needed.
    EXPECT_EQ(determinant(2, rows), 2.0L);
}

} // namespace
