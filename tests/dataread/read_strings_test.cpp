/*
 * Reads small files through the module's line-reading export and checks both the text returned and
 * the file offset left behind. LineFile holds the descriptor. A call gets only that descriptor, a
 * buffer and a maximum, so successive calls depend on the offset the previous one left.
 */
#include "support.h"

#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace dataread_test {
namespace {

// Reads every line of a file with _READSTRINGS, as the reader and the editor window do.
class LineFile {
public:
    // The file name is fixed, so a second LineFile in the same directory would overwrite the first
    // one's bytes.
    LineFile(const ScratchDirectory &dir, std::string_view bytes)
        : m_fd(::open(dir.write("lines.dat", bytes).c_str(), O_RDONLY)), m_size(bytes.size()) {
        EXPECT_GE(m_fd, 0);
    }
    ~LineFile() { ::close(m_fd); }

    // The extra byte is for the terminating zero. The filler is not zero, so the end of the
    // returned string has to be written by the export.
    std::string next(int maximum) {
        std::vector<char> line(static_cast<size_t>(maximum) + 1, '\x7f');
        Module().readStrings(m_fd, line.data(), static_cast<int16_t>(maximum));
        return line.data();
    }
    off_t position() const { return ::lseek(m_fd, 0, SEEK_CUR); }
    bool atEnd() const { return position() == static_cast<off_t>(m_size); }
    std::vector<std::string> all(int maximum) {
        std::vector<std::string> lines;
        // The limit of 100 ends the loop when a call fails to advance the offset.
        while (!atEnd() && lines.size() < 100)
            lines.push_back(next(maximum));
        return lines;
    }

private:
    int m_fd;
    size_t m_size;
};

struct LineEndCase {
    const char *name;
    std::string bytes;
};

class LineEnds : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(LineEnds, GiveTheSameLines) {
    ScratchDirectory dir;
    LineFile file(dir, GetParam().bytes);
    std::vector<std::string> expected{"E mu", "8900 0.1", "", "8901 0.2"};
    EXPECT_EQ(file.all(1023), expected);
    EXPECT_EQ(file.next(1023), "") << "at the end of the file the line is empty";
}

// In LfThenCr the LF ends the second line and the CR ends an empty third one: only CR followed by
// LF counts as a single line end.
INSTANTIATE_TEST_SUITE_P(
    Table, LineEnds,
    ::testing::Values(LineEndCase{"CrLf", "E mu\r\n8900 0.1\r\n\r\n8901 0.2\r\n"},
                      LineEndCase{"Lf", "E mu\n8900 0.1\n\n8901 0.2\n"},
                      LineEndCase{"Cr", "E mu\r8900 0.1\r\r8901 0.2\r"},
                      LineEndCase{"NoEndAtLastLine", "E mu\n8900 0.1\n\n8901 0.2"},
                      LineEndCase{"LfThenCr", "E mu\n8900 0.1\n\r8901 0.2\r"}),
    [](const auto &info) { return info.param.name; });

TEST(ReadStrings, LongLineComesInPiecesOf1023) {
    ScratchDirectory dir;
    std::string line(1500, 'x');
    line[1022] = 'y';
    line[1023] = 'z';
    LineFile file(dir, line + "\r\nnext\r\n");
    std::string first = file.next(1023);
    EXPECT_EQ(first.size(), 1023u);
    EXPECT_EQ(first.back(), 'y');
    EXPECT_EQ(file.position(), 1023);
    std::string second = file.next(1023);
    // Bytes 1023 to 1499 remain of the 1500, which makes 477.
    EXPECT_EQ(second.size(), 477u);
    EXPECT_EQ(second.front(), 'z');
    EXPECT_EQ(file.next(1023), "next");
}

TEST(ReadStrings, CutToTheMaximumStillMovesPastTheLine) {
    ScratchDirectory dir;
    LineFile file(dir, "abcdefgh\r\nxyz\n" + std::string(1500, 'q'));
    EXPECT_EQ(file.next(3), "abc");
    EXPECT_EQ(file.next(3), "xyz");
    // Without a line end in the chunk, the position stays after the whole chunk.
    EXPECT_EQ(file.next(255), std::string(255, 'q'));
    // The first two lines take 10 and 4 bytes, then a whole chunk of 1023 is consumed for 255
    // returned characters. The 477 bytes left go with the next call, even at maximum 0.
    EXPECT_EQ(file.position(), 14 + 1023);
    EXPECT_EQ(file.next(0), "");
    EXPECT_TRUE(file.atEnd());
}

TEST(ReadStrings, CrLfAcrossTheChunkEndGivesNoEmptyLine) {
    ScratchDirectory dir;
    // The CR is the last byte of the 1023-byte chunk, its LF the first byte after it.
    LineFile file(dir, std::string(1022, 'a') + "\r\nnext\r\n");
    EXPECT_EQ(file.next(1023), std::string(1022, 'a'));
    // An LF left unread by the first call would come back here as an empty line.
    EXPECT_EQ(file.next(1023), "next");
    EXPECT_TRUE(file.atEnd());
}

// A byte-order mark before the first line is not part of it; one later in the file is.
TEST(ReadStrings, AByteOrderMarkAtTheStartIsSkipped) {
    ScratchDirectory dir;
    // The literals are split because the hex escape would otherwise take in the digits of 8900.
    LineFile file(dir, "\xEF\xBB\xBF"
                       "8900 0.1\n\xEF\xBB\xBF"
                       "8901 0.2\n");
    EXPECT_EQ(file.all(1023), (std::vector<std::string>{"8900 0.1", "\xEF\xBB\xBF"
                                                                    "8901 0.2"}));
}

TEST(ReadStrings, EmptyOrClosedFileGivesAnEmptyLine) {
    ScratchDirectory dir;
    LineFile file(dir, "");
    EXPECT_EQ(file.next(255), "");
    char line[8] = "garbage";
    // Even without a file the buffer must be emptied, or its old text would pass for a line.
    Module().readStrings(-1, line, 7);
    EXPECT_STREQ(line, "");
}

} // namespace
} // namespace dataread_test
