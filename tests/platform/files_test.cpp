// Whole-file reading and writing: the target decides how it is written, a write that is stopped
// leaves nothing beside its target, and reading refuses at once what is not a regular file of a
// sane size.
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string here, not as a failure, so an expected
// empty text does not prove that the file exists.
std::string readBytes(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The unnamed stream is closed at the end of the statement, so the bytes are in the file before
// the next line runs. An existing file is truncated, which keeps its inode and its mode.
void writeBytes(const fs::path &p, const std::string &bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// lstat describes a symbolic link itself and not what it points to. The check is an EXPECT because
// an ASSERT cannot be used in a function that returns a value; on failure the caller gets a zeroed
// struct.
struct stat statOf(const fs::path &p) {
    struct stat info {};
    EXPECT_EQ(::lstat(p.c_str(), &info), 0) << p;
    return info;
}

// The names in a directory, sorted.
std::vector<std::string> namesIn(const fs::path &dir) {
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // A directory iterator gives its entries in no fixed order, so without sorting the comparisons
    // with literal lists would depend on the file system.
    std::sort(names.begin(), names.end());
    return names;
}

// Gives each test an empty directory named after it. It is cleared before the test as well as
// after it, because leftovers of a run that crashed would upset the tests that count or list
// names.
class FileWrites : public ::testing::Test {
protected:
    void SetUp() override {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / (std::string("orven-files-") + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// Sets the umask while it lives.
class Umask {
public:
    // The umask belongs to the whole process and umask() returns the one it replaces. Restoring it
    // in the destructor also covers a test left early by a failed ASSERT.
    explicit Umask(mode_t mask) : m_old(::umask(mask)) {}
    ~Umask() { ::umask(m_old); }

private:
    mode_t m_old;
};

} // namespace

TEST_F(FileWrites, ASymbolicLinkIsFollowedAndStaysALink) {
    writeBytes(dir / "real.ini", "old");
    // The link text is relative and so is resolved against the directory of the link, not the
    // working directory of the test.
    fs::create_symlink("real.ini", dir / "link.ini");
    ASSERT_TRUE(platform::WriteFileAtomically((dir / "link.ini").string(), "new"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
    EXPECT_EQ(fs::read_symlink(dir / "link.ini"), "real.ini");
    EXPECT_EQ(readBytes(dir / "real.ini"), "new");
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"link.ini", "real.ini"}));
}

TEST_F(FileWrites, ALinkToAFileStillToBeMadeMakesIt) {
    fs::create_directories(dir / "elsewhere");
    // The directory "elsewhere" exists but the file in it does not, so the link dangles until the
    // write creates its target.
    fs::create_symlink("elsewhere/made.ini", dir / "link.ini");
    ASSERT_TRUE(platform::WriteFileAtomically((dir / "link.ini").string(), "made"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
    EXPECT_EQ(readBytes(dir / "elsewhere" / "made.ini"), "made");
}

TEST_F(FileWrites, AReadOnlyFileIsRefusedAndKept) {
    const fs::path file = dir / "locked.dat";
    writeBytes(file, "old");
    ::chmod(file.c_str(), 0444);
    // Renaming a new file over the old one needs write permission on the directory only and would
    // succeed despite mode 0444. The refusal therefore has to come from looking at the file's own
    // mode.
    const platform::WriteResult r = platform::WriteFileAtomically(file.string(), "new");
    EXPECT_FALSE(r);
    EXPECT_EQ(r.reason, "read-only");
    EXPECT_EQ(platform::CannotWriteText(file.string(), r),
              "Cannot write the file " + file.string() + ": read-only");
    EXPECT_EQ(readBytes(file), "old");
    EXPECT_EQ(statOf(file).st_mode & 07777, 0444u);
    EXPECT_EQ(namesIn(dir).size(), 1u);
}

TEST_F(FileWrites, AHardLinkedFileIsWrittenInPlace) {
    const fs::path first = dir / "first.dat", second = dir / "second.dat";
    // The old text is longer than the new one so that an in-place write that forgot to truncate
    // would show a leftover tail. A write that renamed a new file over "first.dat" would instead
    // change its inode and leave the old text under "second.dat".
    writeBytes(first, "a much longer old text than the new one");
    fs::create_hard_link(first, second);
    const ino_t inode = statOf(first).st_ino;
    ASSERT_TRUE(platform::WriteFileAtomically(first.string(), "new"));
    EXPECT_EQ(readBytes(second), "new") << "both names still name one file";
    EXPECT_EQ(statOf(first).st_ino, inode);
    EXPECT_EQ(statOf(first).st_nlink, 2u);
    EXPECT_EQ(namesIn(dir).size(), 2u);
}

TEST_F(FileWrites, TheOldModeIsKeptAndANewFileFollowsTheUmask) {
    // With this umask a fresh file gets 0640, so finding 0600 on the replaced file shows that its
    // mode was carried over and not made anew.
    Umask mask(027);
    const fs::path kept = dir / "private.ini", made = dir / "made.ini";
    writeBytes(kept, "old");
    ::chmod(kept.c_str(), 0600);
    ASSERT_TRUE(platform::WriteFileAtomically(kept.string(), "new"));
    EXPECT_EQ(readBytes(kept), "new");
    EXPECT_EQ(statOf(kept).st_mode & 07777, 0600u);
    ASSERT_TRUE(platform::WriteFileAtomically(made.string(), "new"));
    EXPECT_EQ(statOf(made).st_mode & 07777, 0640u) << "0666 less the umask 027";
}

TEST_F(FileWrites, APipeIsWrittenInPlaceToItsReader) {
    const fs::path pipe = dir / "output";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Opening a pipe for reading normally waits for a writer, and there is none until the write
    // below. The flag is cleared afterwards because a nonblocking read returns -1 when the pipe is
    // briefly empty, which would end the reading loop too early.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ::fcntl(reader, F_SETFL, ::fcntl(reader, F_GETFL) & ~O_NONBLOCK);
    std::string received;
    // More than a pipe holds, so that the writer waits for the reader.
    std::string bytes;
    for (int i = 0; bytes.size() < 300000; ++i)
        bytes += "row " + std::to_string(i) + "\r\n";
    std::thread drain([&] {
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(reader, buffer, sizeof buffer)) > 0)
            received.append(buffer, static_cast<size_t>(n));
    });
    const platform::WriteResult r = platform::WriteFileAtomically(pipe.string(), bytes);
    drain.join();
    ::close(reader);
    EXPECT_TRUE(r) << r.reason;
    EXPECT_EQ(received, bytes);
    EXPECT_TRUE(fs::is_fifo(pipe)) << "the pipe is not replaced by a file";
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"output"}));
}

TEST_F(FileWrites, APipeThatNobodyReadsIsRefusedAtOnce) {
    const fs::path pipe = dir / "output";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // An ordinary open of a pipe for writing waits until somebody reads, so a regression here
    // would show as a test that hangs rather than one that fails.
    const platform::WriteResult r = platform::WriteFileAtomically(pipe.string(), "bytes");
    EXPECT_FALSE(r);
    EXPECT_EQ(r.reason, "nothing reads from it");
    EXPECT_TRUE(fs::is_fifo(pipe));
}

TEST_F(FileWrites, AWriteStoppedHalfWayHasNoFileBesideTheTarget) {
    const fs::path target = dir / "output.dat";
    writeBytes(target, "old");
    const std::string bytes(8 << 20, 'x');
    // The write runs in a child process because the fault stops the whole process that makes it.
    // The fault is set after the fork and so exists only in the child's copy of memory; _exit
    // keeps the child from running on into the rest of the test program if the stop does not
    // happen.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::InjectWriteFault(platform::WriteFault::Stop);
        platform::WriteFileAtomically(target.string(), bytes);
        ::_exit(0);
    }
    int status = 0;
    // WUNTRACED makes waitpid return for a child that has stopped. Without it the call would wait
    // for an exit that a stopped child cannot reach.
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the writer stops half-way through its bytes";
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"output.dat"}))
        << "the half-written file has no name";
    ::kill(child, SIGKILL);
    // SIGKILL also ends a stopped process. This second wait collects the child, and only then is
    // the directory looked at again, once the child's open files are closed.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"output.dat"}));
    EXPECT_EQ(readBytes(target), "old");
}

TEST_F(FileWrites, NamesOfTheLongestLengthAreWrittenAndReplaced) {
    // A name of 255 characters is at the usual limit for one path component and 245 leaves room
    // for ten more, so a temporary name built by adding a suffix to the target's name would fail.
    // The inner loop first creates the file and then replaces it.
    for (size_t length : {245u, 255u}) {
        const fs::path target = dir / std::string(length, 'n');
        for (const char *bytes : {"first", "second"}) {
            const platform::WriteResult r = platform::WriteFileAtomically(target.string(), bytes);
            EXPECT_TRUE(r) << length << ": " << r.reason;
            EXPECT_EQ(readBytes(target), bytes);
        }
        EXPECT_EQ(namesIn(dir).size(), 1u);
        fs::remove(target);
    }
}

// Where a file system has no unnamed temporary files, a short name beside the target serves.
TEST_F(FileWrites, WithoutUnnamedFilesAShortNameServesAndIsGoneAfterwards) {
    // A new file gets 0666 less 022, which is 0644. The old file is given 0604 so that a kept mode
    // can be told from a fresh one.
    Umask mask(022);
    const fs::path target = dir / std::string(255, 'n'), made = dir / "made.ini";
    writeBytes(target, "old");
    ::chmod(target.c_str(), 0604);
    platform::InjectWriteFault(platform::WriteFault::NamedTemporary);
    ASSERT_TRUE(platform::WriteFileAtomically(target.string(), "new"));
    EXPECT_EQ(readBytes(target), "new");
    EXPECT_EQ(statOf(target).st_mode & 07777, 0604u);
    platform::InjectWriteFault(platform::WriteFault::NamedTemporary);
    ASSERT_TRUE(platform::WriteFileAtomically(made.string(), "made"));
    EXPECT_EQ(statOf(made).st_mode & 07777, 0644u);
    // The order is fixed by the sort: "made.ini" comes before the name made of the letter n.
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"made.ini", target.filename().string()}));
}

TEST_F(FileWrites, FailuresNameTheSystemsReason) {
    const platform::WriteResult r =
        platform::WriteFileAtomically((dir / "no" / "such" / "dir.dat").string(), "x");
    EXPECT_FALSE(r);
    // These are the system's own texts for ENOENT and EISDIR, so the expectations depend on the
    // wording of the C library.
    EXPECT_EQ(r.reason, "No such file or directory");
    EXPECT_EQ(platform::WriteFileAtomically(dir.string(), "x").reason, "Is a directory");
}

// Derived only for the temporary directory and its cleaning up.
class FileReads : public FileWrites {};

TEST_F(FileReads, OnlyRegularFilesOfASaneSizeAreRead) {
    const fs::path pipe = dir / "pipe.ini", large = dir / "large.ini", fine = dir / "fine.ini";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    writeBytes(large, "");
    // Growing the file by resizing puts it one byte over the limit without writing its contents
    // out.
    fs::resize_file(large, platform::MaxTextFileBytes + 1);
    writeBytes(fine, "[S]\r\nk=v\r\n");
    struct Case {
        fs::path path;
        platform::ReadStatus status;
        const char *reason;
    };
    // Reading /dev/zero would never come to an end and opening a pipe without a writer would wait,
    // so both have to be refused by their kind before any reading starts.
    const Case cases[] = {
        {"/dev/zero", platform::ReadStatus::NotRegular, "not a regular file"},
        {pipe, platform::ReadStatus::NotRegular, "not a regular file"},
        {dir, platform::ReadStatus::NotRegular, "a directory"},
        {large, platform::ReadStatus::TooLarge, "larger than 16 MB"},
        {dir / "missing.ini", platform::ReadStatus::Missing, "No such file or directory"},
        {fine, platform::ReadStatus::Read, ""},
    };
    for (const Case &c : cases) {
        // Starting from "stale" shows that a refusal empties the caller's string and does not
        // leave old text to be taken for the file's.
        std::string bytes = "stale";
        const platform::ReadResult r = platform::ReadTextFile(c.path.string(), bytes);
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_EQ(r.reason, c.reason) << c.path;
        EXPECT_EQ(bytes, r ? "[S]\r\nk=v\r\n" : "") << c.path;
        EXPECT_EQ(platform::TextFileState(c.path.string()).status, c.status) << c.path;
    }
}

TEST_F(FileReads, AProfileThatCannotBeReadIsReportedOnceAndNeverWrittenOver) {
    const fs::path large = dir / "large.ini", pipe = dir / "pipe.ini";
    // The file begins with a valid entry for the key, so getting the default back proves that no
    // part of an oversized file is used.
    writeBytes(large, "[S]\r\nk=v\r\n");
    fs::resize_file(large, platform::MaxTextFileBytes + 100);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::vector<std::string> texts;
    auto previous = platform::SetMessageResponder([&](const platform::MessageRequest &r) {
        texts.push_back(r.text);
        return platform::Answer::Ok;
    });
    // Each file is tried four times, by two reads and two writes, yet the list below holds one
    // message per file. Even saving an empty profile, which needs nothing from the old contents,
    // must not replace the file.
    for (const fs::path &p : {large, pipe}) {
        EXPECT_EQ(platform::ReadProfileString(p.string(), "S", "k", "dflt"), "dflt") << p;
        EXPECT_EQ(platform::ReadProfileInt(p.string(), "S", "k", 7), 7) << p;
        EXPECT_FALSE(platform::WriteProfileString(p.string(), "S", "k", "w")) << p;
        EXPECT_FALSE(platform::Profile().save(p.string())) << p;
    }
    // The responder holds a reference to the local list, so it must be taken out before the test
    // returns.
    platform::SetMessageResponder(previous);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Cannot read the file " + large.string() + ": larger than 16 MB",
                         "Cannot read the file " + pipe.string() + ": not a regular file"}));
    EXPECT_EQ(fs::file_size(large), platform::MaxTextFileBytes + 100);
    EXPECT_TRUE(fs::is_fifo(pipe));
}
