/*
 * Checks the path functions in two groups: those that work on the text of a path, driven by tables
 * of input and expected output, and those that ask the file system, run inside a temporary
 * directory. The fixture makes that directory current before each test and leaves it again
 * afterwards, so relative paths in the tests mean files below it. The later tests cover failing
 * input: paths with a NUL byte, paths that are too long and a current directory that has been
 * removed.
 */
#include "lfn/paths.h"

#include <gtest/gtest.h>

#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace orven;

namespace {

struct TextCase {
    std::string input, expected;
};

// GoogleTest finds this operator through the namespace of TextCase and prints failing parameters
// with it; the loops below also stream their cases with it.
std::ostream &operator<<(std::ostream &out, const TextCase &c) {
    return out << '"' << c.input << "\" -> \"" << c.expected << '"';
}

class DirectoryOfText : public testing::TestWithParam<TextCase> {};

// The inputs should not name existing directories, because DirectoryOf gives such a path back
// whole instead of splitting it.
TEST_P(DirectoryOfText, splitsAtTheLastSeparator) {
    EXPECT_EQ(DirectoryOf(GetParam().input), GetParam().expected);
}

// Slash, backslash and colon all separate. A colon stays with the directory, as in "C:". A slash
// or backslash is dropped unless it starts the path or follows another separator: "/dir/fe.dat"
// gives "/dir", but "/fe.dat" gives "/", "C:\fe.dat" gives "C:\" and "dir//fe.dat" gives "dir//".
INSTANTIATE_TEST_SUITE_P(
    Paths, DirectoryOfText,
    testing::Values(TextCase{"/dir/fe.dat", "/dir"}, TextCase{"/fe.dat", "/"},
                    TextCase{"C:fe.dat", "C:"}, TextCase{"fe.dat", ""}, TextCase{"", ""},
                    TextCase{"C:\\dir\\fe.dat", "C:\\dir"}, TextCase{"C:\\fe.dat", "C:\\"},
                    TextCase{"\\dir\\fe.dat", "\\dir"}, TextCase{"\\fe.dat", "\\"},
                    TextCase{"no/such/dir/Fe.DAT", "no/such/dir"},
                    TextCase{"/no such dir/", "/no such dir"}, TextCase{"dir//fe.dat", "dir//"},
                    TextCase{"/Data/Mixed\\Case:fe.dat", "/Data/Mixed\\Case:"}));

class FileNameOfText : public testing::TestWithParam<TextCase> {};

TEST_P(FileNameOfText, isTheTextAfterTheLastSeparator) {
    EXPECT_EQ(FileNameOf(GetParam().input), GetParam().expected);
}

// A path that ends in a separator has an empty file name, and one without a separator is all file
// name.
INSTANTIATE_TEST_SUITE_P(Paths, FileNameOfText,
                         testing::Values(TextCase{"/dir/fe.dat", "fe.dat"},
                                         TextCase{"C:\\dir\\fe.dat", "fe.dat"},
                                         TextCase{"C:fe.dat", "fe.dat"},
                                         TextCase{"Fe.DAT", "Fe.DAT"}, TextCase{"/dir/", ""},
                                         TextCase{"", ""}, TextCase{"a/b\\c", "c"}));

TEST(Paths, shortFormsAndDrivesDoNotExistHere) {
    EXPECT_TRUE(LongNamesAvailable());
    EXPECT_EQ(CurrentDrive(), "");
    for (const char *path : {"/Dir/Fe.DAT", "C:\\Program Files\\x", "rel/a b.dat", ""})
        EXPECT_EQ(ShortFormOf(path), path);
}

// Tests that touch the file system work in a fresh directory, which is also the current one.
class PathsOnDisk : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/orven-lfn-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // Saved before the chdir below, since TearDown needs the way back.
        ASSERT_NE(getcwd(m_previous, sizeof m_previous), nullptr);
        ASSERT_EQ(chdir(pattern), 0);
        // Asked of the system again instead of reusing `pattern`: if /tmp is a symbolic link,
        // getcwd gives the resolved path, and the expected values are built from it.
        char resolved[PATH_MAX];
        ASSERT_NE(getcwd(resolved, sizeof resolved), nullptr);
        dir = resolved;
        ASSERT_EQ(mkdir("Sub", 0755), 0);
        // Four bytes long; the NUL test relies on this size to see that the file was not emptied.
        write("Sub/Fe.dat", "1 2\n");
    }
    void TearDown() override {
        // Leave first, then delete, so that the process does not stay in a removed directory. Both
        // paths are absolute, so this works even after a test has removed its own current
        // directory.
        ASSERT_EQ(chdir(m_previous), 0);
        std::filesystem::remove_all(dir);
    }
    static void write(const std::string &path, const std::string &text) {
        // The temporary stream is closed at the end of the statement, so the text is in the file
        // when this returns.
        std::ofstream(path, std::ios::binary) << text;
    }
    static off_t sizeOf(const std::string &path) {
        struct stat info;
        // -1 sets a missing file apart from an empty one, whose size is 0.
        return stat(path.c_str(), &info) == 0 ? info.st_size : -1;
    }

    std::string dir; // the current directory, as the system spells it

private:
    char m_previous[PATH_MAX];
};

TEST_F(PathsOnDisk, currentDirectoryIsTheWorkingDirectory) {
    EXPECT_EQ(CurrentDirectory(), dir);
}

TEST_F(PathsOnDisk, attributesTellMissingFilesAndDirectories) {
    // The link itself exists but its target does not, and such a path must count as missing.
    ASSERT_EQ(symlink("gone", "dangling"), 0);
    struct Case {
        std::string path;
        int32_t attributes;
    };
    // "sub/fe.dat" differs from the real file only in case, so this table expects a file system
    // that tells case apart.
    for (const Case &c :
         {Case{"Sub", AttributeDirectory}, Case{dir + "/Sub/", AttributeDirectory},
          Case{"Sub/Fe.dat", AttributeNormal}, Case{"sub/fe.dat", AttributesMissing},
          Case{"Sub/none", AttributesMissing}, Case{"dangling", AttributesMissing},
          Case{"", AttributesMissing}}) {
        EXPECT_EQ(FileAttributesOf(c.path), c.attributes) << c.path;
        EXPECT_EQ(PathExists(c.path), c.attributes != AttributesMissing) << c.path;
        EXPECT_EQ(IsDirectory(c.path), c.attributes == AttributeDirectory) << c.path;
    }
}

TEST_F(PathsOnDisk, fullPathExpandsAgainstTheCurrentDirectoryByTextAlone) {
    // For a directory "/tmp/x" this gives "/tmp"; for one directly below the root it gives an
    // empty string, hence the correction that follows.
    std::string parent = dir.substr(0, dir.find_last_of('/'));
    if (parent.empty())
        parent = "/";
    // "no" does not exist, yet "./no/.." cancels out, because nothing is looked up on disk. A ".."
    // at the root stays there, so "/x/../../y" becomes "/y".
    for (const TextCase &c :
         {TextCase{"fe.dat", dir + "/fe.dat"}, TextCase{"./no/../such//file/.", dir + "/such/file"},
          TextCase{"..", parent}, TextCase{"C:fe.dat", dir + "/C:fe.dat"},
          TextCase{"/x/../../y", "/y"}, TextCase{"/", "/"}, TextCase{"//a/b/", "/a/b"},
          TextCase{"/Mixed/CASE", "/Mixed/CASE"}, TextCase{"", ""}})
        EXPECT_EQ(FullPathOf(c.input), c.expected) << c;
}

TEST_F(PathsOnDisk, longPathIsTheFullPathOfWhatExists) {
    // Unlike FullPathOf, this gives an empty string for a path that does not exist, as
    // "Sub/fe.dat" with its wrong case shows.
    for (const TextCase &c :
         {TextCase{"Sub/Fe.dat", dir + "/Sub/Fe.dat"}, TextCase{"Sub/", dir + "/Sub"},
          TextCase{"./Sub/../Sub", dir + "/Sub"}, TextCase{"Sub/fe.dat", ""}, TextCase{"/", "/"},
          TextCase{"", ""}})
        EXPECT_EQ(LongPathOf(c.input), c.expected) << c;
}

TEST_F(PathsOnDisk, longFormKeepsRootsAndMissingPaths) {
    // Where LongPathOf would give an empty string, LongForm returns its input unchanged, so a name
    // for a file yet to be created survives.
    for (const TextCase &c :
         {TextCase{"/", "/"}, TextCase{"//", "//"}, TextCase{"Sub/Fe.dat", dir + "/Sub/Fe.dat"},
          TextCase{"new/File.dat", "new/File.dat"}, TextCase{"C:\\fe.dat", "C:\\fe.dat"}})
        EXPECT_EQ(LongForm(c.input), c.expected) << c;
}

TEST_F(PathsOnDisk, longDirectoryAndFileNameSplitTheLongForm) {
    struct Case {
        std::string path, directory, name;
    };
    // "Sub" gives dir + "/Sub" as its directory and "Sub" as its name, because an existing
    // directory counts as its own directory. The two results therefore do not always join up to
    // the path again.
    for (const Case &c : {Case{"Sub/Fe.dat", dir + "/Sub", "Fe.dat"},
                          Case{"Sub", dir + "/Sub", "Sub"}, Case{"new/fe.dat", "new", "fe.dat"},
                          Case{"C:\\dir\\fe.dat", "C:\\dir", "fe.dat"}, Case{"/", "/", ""}}) {
        EXPECT_EQ(LongDirectoryOf(c.path), c.directory) << c.path;
        EXPECT_EQ(LongFileNameOf(c.path), c.name) << c.path;
    }
}

TEST_F(PathsOnDisk, anExistingDirectoryIsItsOwnDirectory) {
    // By the text alone "Sub" would give an empty directory; that it exists on disk decides here.
    EXPECT_EQ(DirectoryOf("Sub"), "Sub");
    EXPECT_EQ(DirectoryOf(dir + "/Sub/"), dir + "/Sub/");
    EXPECT_EQ(DirectoryOf("Sub/Fe.dat"), "Sub");
}

TEST_F(PathsOnDisk, createFileLongCreatesOrEmpties) {
    write("Full.dat", "old contents");
    for (const std::string &path :
         std::vector<std::string>{"Full.dat", "New File.dat", dir + "/Sub/Other.dat"}) {
        int fd = CreateFileLong(path);
        ASSERT_GE(fd, 0) << path;
        // Measured before anything is written: "Full.dat" must already have lost its old contents
        // when the call returns.
        EXPECT_EQ(sizeOf(path), 0) << path;
        // The leading :: picks the system call, as the fixture's own `write` hides it.
        EXPECT_EQ(::write(fd, "abc", 3), 3);
        close(fd);
        EXPECT_EQ(sizeOf(path), 3) << path;
    }
}

TEST_F(PathsOnDisk, createFileLongFailsWithMinusOne) {
    for (const char *path : {"no/such/dir/fe.dat", "Sub", ""})
        EXPECT_EQ(CreateFileLong(path), -1) << path;
    // The failed call must not have created the missing parent directories either.
    EXPECT_FALSE(PathExists("no"));
}

// A NUL inside a path would make the system see a shorter path, naming another file.
TEST_F(PathsOnDisk, aPathWithANulByteNamesNothing) {
    // The string holds 15 bytes, but a C call reading it would stop after the 10 of "Sub/Fe.dat",
    // which does exist.
    std::string withNul = std::string("Sub/Fe.dat") + '\0' + "tail";
    EXPECT_FALSE(PathExists(withNul));
    EXPECT_EQ(LongPathOf(withNul), "");
    EXPECT_EQ(CreateFileLong(withNul), -1);
    EXPECT_EQ(sizeOf("Sub/Fe.dat"), 4) << "the shorter path's file is untouched";
}

TEST_F(PathsOnDisk, overlongPathsGiveTheFallbacks) {
    // One byte longer than PATH_MAX, which also has to count the terminating NUL.
    std::string overlong = "/" + std::string(PATH_MAX, 'a');
    std::string relativeOverlong(PATH_MAX - 2, 'b'); // fits alone, not behind the directory
    EXPECT_FALSE(PathExists(overlong));
    EXPECT_FALSE(IsDirectory(overlong));
    EXPECT_EQ(FullPathOf(overlong), overlong);
    EXPECT_EQ(FullPathOf(relativeOverlong), relativeOverlong);
    EXPECT_EQ(LongPathOf(overlong), "");
    EXPECT_EQ(LongForm(overlong), overlong);
    EXPECT_EQ(CreateFileLong(overlong), -1);
    EXPECT_EQ(CreateFileLong(relativeOverlong), -1);
}

TEST_F(PathsOnDisk, aRemovedCurrentDirectoryLeavesRelativePathsAsTheyAre) {
    ASSERT_EQ(mkdir("gone", 0755), 0);
    ASSERT_EQ(chdir("gone"), 0);
    // The directory is removed by its absolute path while the process is still in it, after which
    // the system can no longer name the current directory.
    ASSERT_EQ(rmdir((dir + "/gone").c_str()), 0);
    EXPECT_EQ(CurrentDirectory(), "");
    EXPECT_EQ(FullPathOf("fe.dat"), "fe.dat");
    EXPECT_EQ(LongPathOf("fe.dat"), "");
    // An absolute path does not need the current directory, so it is still tidied.
    EXPECT_EQ(FullPathOf("/abs/./fe.dat"), "/abs/fe.dat");
}

} // namespace
