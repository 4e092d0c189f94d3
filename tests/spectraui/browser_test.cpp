// The file dialogs' rules without the dialogs: patterns, listings, the time column, the
// shortened directory label, and the OK check that moves the lists or chooses a file while
// the process's current directory stays where it was.
#include "rules_support.h"

#include "lfn/paths.h"
#include "spectra/filebrowser.h"

#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

using namespace orven;
using rules_test::TempDir;

namespace {

// A pattern must cover the whole name, so "*.dat" does not take "fe.dat.bak". "*.*" also takes
// names without a dot, and "fe.*" takes plain "fe". A name starting with a dot needs a pattern
// that starts with one, and square brackets are ordinary characters, not a set.
TEST(Patterns, StarsQuestionMarksAndExactCase) {
    struct {
        const char *name, *pattern;
        bool matches;
    } cases[] = {
        {"fe.dat", "*.dat", true},      {"Fe.DAT", "*.dat", false},
        {"fe.dat.bak", "*.dat", false}, {"fe.dat", "*.*", true},
        {"Makefile", "*.*", true},      {"fe", "fe.*", true},
        {"fe.dat", "f?.dat", true},     {"fe.dat", "?.dat", false},
        {"fe.dat", "*", true},          {"a*b.dat", "a*b.dat", true},
        {"ab", "a*b*", true},           {"fe.dat", "fe.dat", true},
        {"fe.dat", "FE.dat", false},    {".hidden", "*", false},
        {".hidden", ".*", true},        {"data[1].dat", "data[1].dat", true},
        {"x.dat", "*.dat*", true},      {"", "*", false},
    };
    for (auto c : cases)
        EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
    EXPECT_TRUE(HasWildcard("*.dat"));
    EXPECT_TRUE(HasWildcard("fe?.dat"));
    EXPECT_FALSE(HasWildcard("sub/fe.dat"));
}

// The pattern selects files only; subdirectories are listed whatever it says. Hidden entries of
// both kinds are left out, here ".hidden.dat" and ".git".
TEST(Listing, FilesMatchingThePatternAndEverySubdirectory) {
    TempDir dir;
    dir.write("b.dat", "12345");
    dir.write("A.dat", "");
    dir.write("c.txt", "");
    dir.write(".hidden.dat", "");
    dir.write("Zeta/x", "");
    dir.write("alpha/x", "");
    dir.write(".git/x", "");
    std::optional<DirectoryListing> listing = ListDirectory(dir.path().string(), "*.dat");
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->directory, dir.path().string());
    EXPECT_EQ(listing->pattern, "*.dat");
    ASSERT_EQ(listing->files.size(), 2u);
    EXPECT_EQ(listing->files[0].name, "A.dat");
    EXPECT_EQ(listing->files[1].name, "b.dat");
    EXPECT_TRUE(listing->files[1].known);
    EXPECT_EQ(listing->files[1].size, 5u);
    // The expected time is read from the file system rather than written down, since the file is
    // created during the test.
    struct stat info;
    ASSERT_EQ(stat(dir.file("b.dat").c_str(), &info), 0);
    EXPECT_EQ(listing->files[1].modified, info.st_mtime);
    // ".." comes first and the rest is sorted without regard to case. A plain byte comparison
    // would put "Zeta" before "alpha".
    EXPECT_EQ(listing->directories, (std::vector<std::string>{"..", "alpha", "Zeta"}));

    // The root has no parent, so ".." must not be offered there. The check allows for a root
    // without subdirectories, because its contents depend on the machine.
    std::optional<DirectoryListing> root = ListDirectory("/", "*");
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->directories.empty() || root->directories.front() != "..");
    // No listing at all, rather than an empty one, is the answer for a missing directory, for a
    // file, and for a path that is not absolute.
    EXPECT_FALSE(ListDirectory(dir.file("missing"), "*"));
    EXPECT_FALSE(ListDirectory(dir.file("b.dat"), "*"));
    EXPECT_FALSE(ListDirectory("relative", "*"));
}

TEST(Listing, NamesKeepTheirBytes) {
    TempDir dir;
    // The byte E9 followed by a dot is not valid UTF-8. Passing the name through a Unicode string
    // and back could change it, and the file could then no longer be opened by its listed name.
    const std::string latin1 = "f\xE9.dat"; // not UTF-8
    dir.write(latin1, "x");
    std::optional<DirectoryListing> listing = ListDirectory(dir.path().string(), "*.dat");
    ASSERT_TRUE(listing);
    ASSERT_EQ(listing->files.size(), 1u);
    EXPECT_EQ(listing->files[0].name, latin1);
}

TEST(TimeColumn, DayMonthYearThenTimeWithOptionalSeconds) {
    // tm_year counts from 1900 and tm_mon from 0, so 2 is March. With tm_isdst at -1 mktime works
    // out daylight saving itself, and the expected text holds in whatever time zone the test runs.
    struct tm local {};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 7;
    local.tm_min = 8;
    local.tm_sec = 9;
    local.tm_isdst = -1;
    const int64_t time = mktime(&local);
    EXPECT_EQ(FileTimeText(time, false), "05.03.24  07:08");
    EXPECT_EQ(FileTimeText(time, true), "05.03.24  07:08:09");
}

TEST(DirectoryLabel, NamesAreDroppedFromTheLeftUntilTheTextFits) {
    // Makes the "does it fit" check from a plain character count, so the expected labels do not
    // depend on a font.
    auto fitsIn = [](size_t length) {
        return [length](const std::string &text) { return text.size() <= length; };
    };
    const std::string path = "/home/user/data/fe";
    EXPECT_EQ(ShortenedDirectory(path, fitsIn(100)), path);
    // The full path has 18 characters. Replacing "home" by "-" leaves 15, and replacing "user" too
    // leaves 12. The last name is never replaced: for a limit of 3 the result is still the 9
    // characters of "/-/-/-/fe".
    EXPECT_EQ(ShortenedDirectory(path, fitsIn(15)), "/-/user/data/fe");
    EXPECT_EQ(ShortenedDirectory(path, fitsIn(12)), "/-/-/data/fe");
    EXPECT_EQ(ShortenedDirectory(path, fitsIn(3)), "/-/-/-/fe");
    EXPECT_EQ(ShortenedDirectory("/", fitsIn(0)), "/");
}

// A data directory with fe.dat, fe2.dat, notes.txt and the subdirectory sub.
class Browsing : public ::testing::Test {
protected:
    // The current directory is noted here and compared again in TearDown, so every test of this
    // fixture also proves that browsing did not change it.
    void SetUp() override {
        dir.write("data/fe.dat", "fe");
        dir.write("data/fe2.dat", "fe2");
        dir.write("data/notes.txt", "");
        dir.write("data/sub/inner.dat", "");
        data = dir.file("data");
        cwd = CurrentDirectory();
    }
    void TearDown() override { EXPECT_EQ(CurrentDirectory(), cwd) << "the process moved"; }

    static std::vector<std::string> names(const FileBrowser &b) {
        std::vector<std::string> n;
        for (const ListedFile &f : b.listing().files)
            n.push_back(f.name);
        return n;
    }

    TempDir dir;
    std::string data, cwd;
};

// The start path supplies three things: the directory, the pattern made from its extension, and
// the remembered file.
TEST_F(Browsing, TheStartPathListsItsExtensionAndRemembersItsFile) {
    FileBrowser b(data + "/fe.dat");
    ASSERT_TRUE(b.start());
    EXPECT_EQ(b.directory(), data);
    EXPECT_EQ(b.fileSpec(), "*.dat");
    EXPECT_EQ(b.pathName(), "*.dat");
    ASSERT_EQ(names(b), (std::vector<std::string>{"fe.dat", "fe2.dat"}));
    EXPECT_TRUE(b.isRemembered(b.listing().files[0]));
    EXPECT_FALSE(b.isRemembered(b.listing().files[1]));

    ASSERT_TRUE(b.update("sub/*.dat"));
    ASSERT_EQ(names(b), std::vector<std::string>{"inner.dat"});
    EXPECT_FALSE(b.isRemembered(b.listing().files[0]));
    ASSERT_TRUE(b.update("../*.dat"));
    EXPECT_EQ(b.directory(), data);
    EXPECT_TRUE(b.isRemembered(b.listing().files[0]));
}

// When the start directory cannot be listed, the pattern taken from the start path is given up
// together with it.
TEST_F(Browsing, AStartInAMissingDirectoryListsTheCurrentDirectory) {
    FileBrowser b(dir.file("gone/fe.dat"));
    ASSERT_TRUE(b.start());
    EXPECT_EQ(b.directory(), cwd);
    EXPECT_EQ(b.fileSpec(), "*.*");
}

// A name that is an existing directory moves the lists even without a trailing slash. A failed
// listing leaves directory and pattern as they were. A name that is neither directory nor pattern
// is chosen whether or not such a file exists, which "new one.dat" shows.
TEST_F(Browsing, OkOnADirectoryOrPatternMovesTheListsAndOnAFileChoosesIt) {
    struct {
        const char *typed;
        FileBrowser::Check check;
        const char *directory; ///< relative to the data directory
        const char *spec;
    } cases[] = {
        {"sub/", FileBrowser::Check::Listed, "/sub", "*.dat"},
        {"sub", FileBrowser::Check::Listed, "/sub", "*.dat"},
        {"*.txt", FileBrowser::Check::Listed, "", "*.txt"},
        {"sub/*.*", FileBrowser::Check::Listed, "/sub", "*.*"},
        {"missing/", FileBrowser::Check::ListingFailed, "", "*.dat"},
        {"missing/*.dat", FileBrowser::Check::ListingFailed, "", "*.dat"},
        {"fe.dat", FileBrowser::Check::Chosen, "", "*.dat"},
        {"Fe.DAT", FileBrowser::Check::Chosen, "", "*.dat"},
        {"sub/../new one.dat", FileBrowser::Check::Chosen, "", "*.dat"},
    };
    // A new browser for each case, because a case that moves the lists would otherwise change
    // where the next one starts.
    for (auto c : cases) {
        FileBrowser b(data + "/fe.dat");
        ASSERT_TRUE(b.start());
        b.setPathName(c.typed);
        EXPECT_EQ(b.checkOk(false), c.check) << c.typed;
        EXPECT_EQ(b.directory(), data + c.directory) << c.typed;
        EXPECT_EQ(b.fileSpec(), c.spec) << c.typed;
    }
    FileBrowser b(data + "/fe.dat");
    ASSERT_TRUE(b.start());
    b.setPathName("Fe.DAT");
    ASSERT_EQ(b.checkOk(false), FileBrowser::Check::Chosen);
    // The chosen path keeps the typed case, and the "sub/.." part is resolved away.
    EXPECT_EQ(b.chosenPath(), data + "/Fe.DAT");
    b.setPathName("sub/../new one.dat");
    ASSERT_EQ(b.checkOk(false), FileBrowser::Check::Chosen);
    EXPECT_EQ(b.chosenPath(), data + "/new one.dat");
}

// Picking only puts the directory in front of the current pattern in the name field. The lists
// move when checkOk runs, and its argument true says that OK came from the directory list.
TEST_F(Browsing, APickedDirectoryIsEnteredWhenOkComesFromTheDirectoryList) {
    FileBrowser b(data + "/fe.dat");
    ASSERT_TRUE(b.start());
    b.pickDirectory("sub");
    EXPECT_EQ(b.pathName(), "sub/*.dat");
    EXPECT_EQ(b.checkOk(true), FileBrowser::Check::Listed);
    EXPECT_EQ(b.directory(), data + "/sub");
    b.pickDirectory("..");
    EXPECT_EQ(b.checkOk(true), FileBrowser::Check::Listed);
    EXPECT_EQ(b.directory(), data);
}

TEST_F(Browsing, APathOf300CharactersWorksAndOneOfPathMaxIsRefused) {
    // Each round adds 41 characters until the directory path has at least 290, and "/spectrum.dat"
    // adds 13 more, so the file's path exceeds 300. Single names stay at 40 characters because
    // file systems limit those separately.
    std::string deep = "data";
    while ((dir.path() / deep).string().size() < 290)
        deep += "/" + std::string(40, 'd');
    const std::string file = dir.write(deep + "/spectrum.dat", "x");
    ASSERT_GE(file.size(), 300u);
    FileBrowser b(file);
    ASSERT_TRUE(b.start());
    ASSERT_EQ(b.listing().files.size(), 1u);
    EXPECT_TRUE(b.isRemembered(b.listing().files[0]));
    b.setPathName("spectrum.dat");
    ASSERT_EQ(b.checkOk(false), FileBrowser::Check::Chosen);
    EXPECT_EQ(b.chosenPath(), file);

    // A name of PATH_MAX characters cannot fit whatever directory it is in. Unlike a failed
    // listing, this sends the browser to the root with the pattern "*.*".
    b.setPathName(std::string(PATH_MAX, 'n'));
    EXPECT_EQ(b.checkOk(false), FileBrowser::Check::TooLong);
    EXPECT_EQ(b.directory(), "/");
    EXPECT_EQ(b.fileSpec(), "*.*");
}

// The same non-UTF-8 name as in the listing test, here typed and chosen. PathExists confirms that
// the resulting path still leads to the file on disk.
TEST_F(Browsing, PathsAreMadeOfTheNamesBytes) {
    const std::string latin1 = "f\xE9.dat";
    dir.write("data/" + latin1, "x");
    FileBrowser b(data + "/fe.dat");
    ASSERT_TRUE(b.start());
    b.setPathName(latin1);
    ASSERT_EQ(b.checkOk(false), FileBrowser::Check::Chosen);
    EXPECT_EQ(b.chosenPath(), data + "/" + latin1);
    EXPECT_TRUE(PathExists(b.chosenPath()));
}

} // namespace
