/*
 * Checks the INI-style profile at two levels: parsing, lookup, setting and serializing in memory,
 * and the functions that read or change one key in a file on disk. The in-memory tests compare
 * whole serialized texts, so that a change to lines that should stay is noticed. The file tests
 * work in a directory of their own and inject faults to show that a failed write leaves the old
 * bytes and no extra file. Together they fix the rules that names ignore case, the first of two
 * equal names wins, and a text that would break a line is refused.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using platform::Profile;

namespace {

std::string readBytes(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeBytes(const fs::path &p, const std::string &bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// The test's name is part of the directory name, which keeps tests of this fixture apart when they
// run as parallel processes. The INI file itself is not created, so a test starts with a missing
// file unless it writes one.
class ProfileFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir =
            fs::temp_directory_path() /
            ("orven-profile-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "orven.ini").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    std::string path;
};

} // namespace

TEST(Profile, SectionsAndKeysIgnoreCase) {
    // The same key stands in both sections in different case, so the two answers show that case is
    // ignored without mixing up the sections.
    Profile p = Profile::parse("[Spectrum]\r\nModeTF=2\r\n[Other]\r\nmodetf=5\r\n");
    EXPECT_EQ(p.value("spectrum", "MODETF"), "2");
    EXPECT_EQ(p.value("OTHER", "ModeTF"), "5");
    EXPECT_FALSE(p.value("Spectrum", "Missing").has_value());
    EXPECT_FALSE(p.value("Missing", "ModeTF").has_value());
    EXPECT_EQ(p.text("Missing", "x", "dflt"), "dflt");
}

TEST(Profile, ReadsEveryLineEnding) {
    // A lone carriage return ends a line just as the other two forms do, and the last text mixes
    // all three in one file.
    for (const char *text :
         {"[S]\r\na=1\r\nb=2\r\n", "[S]\na=1\nb=2\n", "[S]\ra=1\rb=2\r", "[S]\r\na=1\nb=2\r"}) {
        Profile p = Profile::parse(text);
        EXPECT_EQ(p.value("S", "a"), "1") << text;
        EXPECT_EQ(p.value("S", "b"), "2") << text;
    }
}

TEST(Profile, ValueKeepsEverythingAfterTheFirstEqualsSign) {
    // Blanks around the key and the value are dropped, so " a=b " is read as "a=b". A key with
    // nothing after the sign is present with an empty value, which differs from the missing value
    // of an unknown key.
    Profile p = Profile::parse("[S]\r\nformula = a=b \r\nempty=\r\n");
    EXPECT_EQ(p.value("S", "formula"), "a=b");
    EXPECT_EQ(p.value("S", "empty"), "");
}

TEST(Profile, WriteReplacesInPlaceAndLeavesOtherLinesAlone) {
    Profile p = Profile::parse("; comment\r\n[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
    // The rewritten line takes the caller's spelling of the key, so "x=1" becomes "X=10", while
    // the section header stays "[A]" although it was addressed as "a".
    p.set("a", "X", "10");
    EXPECT_EQ(p.serialize(), "; comment\r\n[A]\r\nX=10\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
}

TEST(Profile, WriteAppendsKeyToItsSectionAndMissingSectionsAtTheEnd) {
    Profile p = Profile::parse("[A]\r\nx=1\r\n\r\n[B]\r\nz=3\r\n");
    // The new key goes right after the last entry of its section, before the blank line that
    // separates it from the next one. A new section is added at the end without a blank line
    // before it.
    p.set("A", "new", "v");
    p.set("C", "k", "w");
    EXPECT_EQ(p.serialize(), "[A]\r\nx=1\r\nnew=v\r\n\r\n[B]\r\nz=3\r\n[C]\r\nk=w\r\n");
}

TEST(Profile, LfFileIsRewrittenWithCrLf) {
    Profile p = Profile::parse("[A]\nx=1\n");
    p.set("A", "x", "2");
    EXPECT_EQ(p.serialize(), "[A]\r\nx=2\r\n");
}

TEST_F(ProfileFile, MissingFileReadsAsEmptyAndIsCreatedByTheFirstWrite) {
    EXPECT_EQ(platform::ReadProfileString(path, "S", "k", "d"), "d");
    EXPECT_EQ(platform::ReadProfileInt(path, "S", "k", 7), 7);
    ASSERT_TRUE(platform::WriteProfileString(path, "S", "k", "12"));
    EXPECT_EQ(readBytes(path), "[S]\r\nk=12\r\n");
    EXPECT_EQ(platform::ReadProfileInt(path, "S", "k", 7), 12);
}

TEST_F(ProfileFile, IntegerReadsLeadingDigitsAndZeroForText) {
    // The default of 1 differs from all three results. It stands for a missing key only: "abc" is
    // present and gives 0, and "5x" gives the 5 before the first character that is no digit.
    writeBytes(path, "[S]\r\na=-42\r\nb=abc\r\nc=5x\r\n");
    EXPECT_EQ(platform::ReadProfileInt(path, "S", "a", 1), -42);
    EXPECT_EQ(platform::ReadProfileInt(path, "S", "b", 1), 0);
    EXPECT_EQ(platform::ReadProfileInt(path, "S", "c", 1), 5);
}

TEST_F(ProfileFile, FailedWriteLeavesTheOldFileByteIdentical) {
    // The mixed line endings and the odd line make any rewriting visible, since serializing would
    // turn the bare "\n" into "\r\n" even if the value stayed the same.
    const std::string old = "[S]\nkeep=this\r\n odd line \r\n";
    for (auto fault : {platform::WriteFault::Write, platform::WriteFault::Rename}) {
        writeBytes(path, old);
        platform::InjectWriteFault(fault);
        EXPECT_FALSE(platform::WriteProfileString(path, "S", "keep", "that"));
        EXPECT_EQ(readBytes(path), old);
        size_t files = 0;
        for ([[maybe_unused]] auto &e : fs::directory_iterator(dir))
            ++files;
        EXPECT_EQ(files, 1u) << "no temporary file is left behind";
    }
    // No fault is reset before this write, so its success shows that an injected fault is used up
    // by the write it breaks.
    EXPECT_TRUE(platform::WriteProfileString(path, "S", "keep", "that"));
    EXPECT_EQ(platform::ReadProfileString(path, "S", "keep", ""), "that");
}

TEST_F(ProfileFile, UnsyncedWritesAreWholeOrNothingAsSyncedOnesAre) {
    for (auto durability : {platform::Durability::Synced, platform::Durability::Unsynced}) {
        writeBytes(path, "old");
        // This is mode 0640. The file gets it before the faults, so that the final write has
        // permissions to carry over.
        fs::permissions(path,
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        for (auto fault : {platform::WriteFault::Write, platform::WriteFault::Rename}) {
            platform::InjectWriteFault(fault);
            EXPECT_FALSE(platform::WriteFileAtomically(path, "new bytes", durability));
            EXPECT_EQ(readBytes(path), "old");
            // The distance from a fresh iterator to the default-constructed end iterator is the
            // number of entries in the directory.
            EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
                << "no temporary file is left behind";
        }
        EXPECT_TRUE(platform::WriteFileAtomically(path, "new bytes", durability));
        EXPECT_EQ(readBytes(path), "new bytes");
        EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
            << "the new file keeps the old one's permissions";
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
            << "neither the old file nor a temporary one is left behind";
    }
}

TEST_F(ProfileFile, AtomicWritesCreateNewFilesAndNeverReplaceADirectory) {
    for (auto durability : {platform::Durability::Synced, platform::Durability::Unsynced}) {
        fs::remove_all(dir);
        // The directory is given contents so that the test would notice if it were emptied or
        // replaced. Together with the new INI file that makes the two entries counted below.
        fs::create_directories(dir / "taken" / "inside");
        EXPECT_TRUE(platform::WriteFileAtomically(path, "first", durability));
        EXPECT_EQ(readBytes(path), "first");
        EXPECT_FALSE(platform::WriteFileAtomically((dir / "taken").string(), "x", durability));
        EXPECT_TRUE(fs::is_directory(dir / "taken" / "inside")) << "the directory stays as it was";
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2)
            << "no temporary file is left behind";
    }
}

TEST_F(ProfileFile, FileSystemOfAnExistingPathIsFlushed) {
    EXPECT_TRUE(platform::FlushFileSystem(dir.string()));
    EXPECT_FALSE(platform::FlushFileSystem((dir / "missing").string()));
}

TEST_F(ProfileFile, WriteIntoMissingDirectoryFails) {
    EXPECT_FALSE(platform::WriteProfileString((dir / "no" / "such.ini").string(), "S", "k", "v"));
}

TEST(Profile, SectionsSplitTheFileAndTheFirstOfANameWins) {
    // The line "top=1" stands before any header and so belongs to no section, and "[a]" repeats
    // "[A]" in another case. That leaves two sections, and x stays 1 because the later x=3 is
    // passed over.
    Profile p = Profile::parse("top=1\r\n[A]\r\nx=1\r\n[b]\r\ny=2\r\n[a]\r\nx=3\r\n");
    auto sections = p.sections();
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections["a"].value("A", "x"), "1");
    EXPECT_EQ(sections["b"].value("B", "y"), "2");
    EXPECT_EQ(p.value("a", "x"), "1") << "lookups in the whole file agree";
}

TEST(Profile, NamesLeftEmptyAreReadLikeAnyOther) {
    // A line "=x" has an empty key and "[ ]" an empty section name; neither may upset the
    // search for other keys.
    Profile p = Profile::parse("[S]\r\n=orphan\r\n   =blank\r\nkey=1\r\n[ ]\r\nkey=2\r\n");
    // "=orphan" and "   =blank" both have an empty key once blanks are dropped, and the first one
    // wins. "[ ]" opens a section whose name is empty, so key=2 belongs there and does not touch
    // the 1 in S.
    EXPECT_EQ(p.value("S", "key"), "1");
    EXPECT_EQ(p.value("S", ""), "orphan");
    EXPECT_EQ(p.value("", "key"), "2");
    EXPECT_FALSE(p.value("S", "other").has_value());
    p.set("S", "new", "3");
    EXPECT_EQ(p.value("S", "new"), "3");
}

TEST(Profile, AByteOrderMarkAtTheStartIsSkipped) {
    // The three bytes are the UTF-8 byte order mark. Left in place they would stand before the "["
    // and the first header would not be recognized; they are also absent from the text written
    // back.
    Profile p = Profile::parse("\xEF\xBB\xBF[Spectra]\r\nCount=2\r\n");
    EXPECT_EQ(p.value("Spectra", "Count"), "2");
    EXPECT_EQ(p.serialize(), "[Spectra]\r\nCount=2\r\n");
}

TEST(Profile, TextsThatWouldBreakALineAreRefused) {
    const std::string original = "[Directories]\r\nProject=old.orp\r\n";
    struct Case {
        std::string section, key, value;
    };
    // If the first value were accepted, the saved text would contain a new section that the next
    // reading takes for real settings. The value with a zero byte is built with an explicit
    // length, 5 + 1 + 4 = 10, because a plain literal would end at that byte.
    const Case cases[] = {
        {"Directories", "Project", "x.orp\n[OutputFormat]\nFinalMu=0"},
        {"Directories", "Project", "x.orp\rI0=1"},
        {"Directories", "Project", std::string("x.orp\0I0=1", 10)},
        {"Directories", "Pro\nject", "x.orp"},
        {"Direc\r\ntories", "Project", "x.orp"},
    };
    for (const Case &c : cases) {
        Profile p = Profile::parse(original);
        EXPECT_FALSE(p.set(c.section, c.key, c.value)) << c.value;
        // A refusal must come before anything is added, or a bad key or section name could leave a
        // half-made entry behind.
        EXPECT_EQ(p.serialize(), original) << c.value;
    }
    Profile p = Profile::parse(original);
    EXPECT_TRUE(p.set("Directories", "Project", "new.orp"));
    EXPECT_EQ(p.value("Directories", "Project"), "new.orp");
}

TEST_F(ProfileFile, AWriteOfAValueWithALineBreakLeavesTheFileAlone) {
    const std::string old = "[Directories]\r\nProject=old.orp\r\n";
    writeBytes(path, old);
    EXPECT_FALSE(platform::WriteProfileString(path, "Directories", "Project",
                                              "x.orp\r\n[OutputFormat]\r\nFinalMu=0"));
    EXPECT_EQ(readBytes(path), old);
}
