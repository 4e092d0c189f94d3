// The number stream and the buffered file under it against the plain definition of the stream,
// read byte by byte from the file's bytes in memory: files of every size around the buffer's,
// with blanks, line ends, Ctrl-Z, zero bytes and overlong words and lines, read in random steps.
// The lines kept for the header tests are the lines of the line reader, and the texts found in
// them are the texts each of those lines holds.
#include "dataread/buffered_file.h"
#include "dataread/decimal.h"
#include "dataread/header_lines.h"
#include "dataread/lines.h"
#include "dataread/number_stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using dataread::NumberRead;

constexpr int CtrlZ = 0x1A;

// The stream's rules one byte at a time.
class ByteByByte {
public:
    explicit ByteByByte(std::string bytes) : m_bytes(std::move(bytes)) {}

    void startAtLine(int line) {
        m_pos = 0;
        for (int i = 1; i < line; ++i)
            skipLine();
    }
    void skipLine() {
        for (int c = next(); c >= 0; c = next()) {
            ++m_pos;
            if (c == '\n')
                return;
            if (c == '\r') {
                if (next() == '\n')
                    ++m_pos;
                return;
            }
        }
    }
    NumberRead read(float *values, int count) {
        for (int i = 0; i < count; ++i) {
            NumberRead result = readOne(values[i]);
            if (result != NumberRead::Number)
                return result;
        }
        return NumberRead::Number;
    }

private:
    int next() const {
        if (m_pos >= m_bytes.size() || m_bytes[m_pos] == CtrlZ)
            return -1;
        return static_cast<unsigned char>(m_bytes[m_pos]);
    }
    static bool separates(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    NumberRead readOne(float &value) {
        while (next() >= 0 && separates(next()))
            ++m_pos;
        if (next() < 0)
            return NumberRead::End;
        std::string word;
        while (next() >= 0 && !separates(next())) {
            if (word.size() == 255)
                return NumberRead::Error;
            word.push_back(static_cast<char>(next()));
            ++m_pos;
        }
        return dataread::ParseDecimal(word, value) ? NumberRead::Number : NumberRead::Error;
    }

    std::string m_bytes;
    size_t m_pos = 0;
};

class TemporaryFile {
public:
    explicit TemporaryFile(const std::string &bytes) {
        m_path = (std::filesystem::temp_directory_path() / "numbers-XXXXXX").string();
        int fd = mkstemp(m_path.data());
        EXPECT_GE(fd, 0);
        if (fd >= 0)
            ::close(fd);
        std::ofstream(m_path, std::ios::binary)
            .write(bytes.data(), static_cast<long>(bytes.size()));
    }
    ~TemporaryFile() { std::remove(m_path.c_str()); }
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

std::string RandomText(std::mt19937 &random, size_t size) {
    static const std::string pieces[] = {
        "8979.5", "-1.25e-3", "+7", ".5", "5.", "1e400", "0", " ", "\t", "  ", "\r\n", "\n", "\r",
        "E", "x1", "--1", "\x1a", std::string(1, '\0'),
        // the longest word read as a number, and one more
        " " + std::string(254, '0') + "1 ", " " + std::string(255, '0') + "1 ",
        // a line longer than one read takes
        std::string(1100, 'x')};
    std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
    std::string text;
    while (text.size() < size) {
        size_t k = pick(random);
        // Ctrl-Z and the overlong words are rare, so that most files have much to read.
        if ((pieces[k] == "\x1a" || pieces[k].size() > 200) && random() % 40 != 0)
            continue;
        text += pieces[k];
    }
    return text;
}

TEST(NumberStream, ReadsAsTheByteByByteRulesDo) {
    std::mt19937 random(8);
    const size_t sizes[] = {0, 1, 10, 1000, 65535, 65536, 65537, 70000, 200000};
    for (size_t size : sizes) {
        for (int file = 0; file < 4; ++file) {
            const std::string text = RandomText(random, size);
            TemporaryFile temporary(text);
            dataread::BufferedFile buffered(temporary.path().c_str());
            ASSERT_TRUE(buffered.isOpen());
            dataread::NumberStream stream(buffered);
            ByteByByte reference(text);
            for (int step = 0; step < 4000; ++step) {
                int what = static_cast<int>(random() % 10);
                if (what == 0) {
                    int line = 1 + static_cast<int>(random() % 5);
                    stream.startAtLine(line);
                    reference.startAtLine(line);
                } else if (what < 3) {
                    stream.skipLine();
                    reference.skipLine();
                } else {
                    int count = 1 + static_cast<int>(random() % 4);
                    float got[4] = {}, expected[4] = {};
                    NumberRead a = stream.read(got, count);
                    NumberRead b = reference.read(expected, count);
                    ASSERT_EQ(a, b) << "file of " << size << " bytes, step " << step;
                    ASSERT_EQ(std::memcmp(got, expected, sizeof got), 0)
                        << "file of " << size << " bytes, step " << step;
                }
            }
        }
    }
}

TEST(KeptLines, AreTheLinesOfTheLineReaderInAnyOrder) {
    std::mt19937 random(9);
    const size_t sizes[] = {0, 1, 10, 1000, 65535, 65536, 65537, 70000, 200000};
    for (size_t size : sizes) {
        const std::string text = RandomText(random, size);
        TemporaryFile temporary(text);
        dataread::BufferedFile plain(temporary.path().c_str());
        dataread::LineReader reader(plain);
        std::vector<std::string> expected;
        for (std::string_view line; reader.next(line);)
            expected.emplace_back(line);

        dataread::BufferedFile file(temporary.path().c_str());
        dataread::KeptLines kept(file);
        // The last of the first lines holding a text, against the lines themselves.
        for (const std::string text : {"0", "x", "1e", "8979.5", "E\t", "5. ", "\r", ""}) {
            for (long count : {0L, 1L, 5L, 256L, 100000L}) {
                long last = 0;
                for (long n = 1; n <= count && n <= static_cast<long>(expected.size()); ++n)
                    if (!text.empty() &&
                        expected[static_cast<size_t>(n - 1)].find(text) != std::string::npos)
                        last = n;
                ASSERT_EQ(kept.lastLineContaining(text, count), last)
                    << "'" << text << "' in " << count << " lines of " << size;
            }
        }
        // Forward, back to the start and on past the end, as the formats' tests ask.
        for (int pass = 0; pass < 3; ++pass) {
            const size_t last = random() % (expected.size() + 3);
            for (size_t i = 0; i <= last; ++i) {
                std::string_view line;
                const bool present = kept.line(i, line);
                ASSERT_EQ(present, i < expected.size()) << "line " << i << " of " << size;
                if (present) {
                    ASSERT_EQ(line, expected[i]) << "line " << i << " of " << size;
                }
            }
        }
    }
}

} // namespace
