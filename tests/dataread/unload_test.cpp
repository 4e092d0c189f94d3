// dataread.so is closed by the program before its main thread ends. What it keeps for each
// thread that reads (the parsed format strings, the parsed settings and formats files) must go
// with it: nothing of the module may be left for the C library to destroy when a thread ends,
// which would either keep the module loaded after its last close or call into it once it is
// gone. This program opens the module alone (no other test here holds it), reads on the main
// thread and on threads of its own, closes it and checks that it is unloaded.
#include "support.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>
#include <thread>

using namespace dataread_test;

namespace {

const std::string ModulePath = std::string(ORVEN_BIN_DIR) + "/dataread.so";

bool moduleLoaded() {
    void *handle = dlopen(ModulePath.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

// The example format of the formats dialog, whose formulas are compiled by exprcalc.
const std::string Example = Format(
    {"Example(TORNEK)", "1", "22", "Kommentare", "A", "0", "3", "", "", "", "", "F/D", "G/D", ""});

// A format string parsed and a data file recognised: both kinds of kept things are made.
void read(const Dataread &d, const ScratchDirectory &dir) {
    UserFormat record{};
    EXPECT_TRUE(d.canReadUserFormat(Example.c_str(), &record));
    dir.write("formats.ini", "[Formats]\r\nFormat1=" + Example + "\r\n");
    const std::string data = dir.write("data.dat", "1 2\r\n2 3\r\n3 5\r\n4 4\r\n");
    uint8_t allowed[32];
    std::fill(std::begin(allowed), std::end(allowed), uint8_t{0xFF});
    int16_t type = 0;
    d.determineType(allowed, data.c_str(), dir.file("orven.ini").c_str(),
                    dir.file("formats.ini").c_str(), &type, &record, 1, 0);
    EXPECT_NE(type, 0) << "the file was not examined";
}

class Unload : public ::testing::Test {
protected:
    void SetUp() override {
        if (moduleLoaded())
            GTEST_SKIP() << "dataread.so is held by something else in this program";
    }
    ScratchDirectory dir;
};

} // namespace

TEST_F(Unload, AfterReadingOnTheMainThread) {
    std::unique_ptr<Dataread> d = Dataread::open(ORVEN_BIN_DIR);
    ASSERT_TRUE(d->module);
    read(*d, dir);
    read(*d, dir); // from what was kept
    d.reset();
    EXPECT_FALSE(moduleLoaded()) << "the module stays loaded after its last close";
}

TEST_F(Unload, AfterReadingOnThreadsThatEndedAndOnesThatLive) {
    std::unique_ptr<Dataread> d = Dataread::open(ORVEN_BIN_DIR);
    ASSERT_TRUE(d->module);
    std::thread ended([&] { read(*d, dir); });
    ended.join();
    ScratchDirectory other;
    std::thread first([&] { read(*d, dir); });
    std::thread second([&] { read(*d, other); });
    first.join();
    second.join();
    d.reset();
    EXPECT_FALSE(moduleLoaded()) << "the module stays loaded after its last close";
}

TEST_F(Unload, OpenedAgainStartsAfresh) {
    for (int round = 0; round < 3; ++round) {
        std::unique_ptr<Dataread> d = Dataread::open(ORVEN_BIN_DIR);
        ASSERT_TRUE(d->module);
        read(*d, dir);
        d.reset();
        EXPECT_FALSE(moduleLoaded()) << "round " << round;
    }
}

// A program that reads on its main thread, closes the module and ends the way a program ends:
// it must end with its own exit code, not by a fault in what the module left behind.
TEST_F(Unload, AProgramThatClosedTheModuleExitsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::unique_ptr<Dataread> d = Dataread::open(ORVEN_BIN_DIR);
            if (d->module)
                read(*d, dir);
            d.reset();
            std::exit(moduleLoaded() ? 3 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}
