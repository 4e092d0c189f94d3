// Arbitrary bytes as a data file, with a user format and the recognition switches taken from the
// input, through type determination and line reading. Layout of an input: one byte of switches,
// then the format string up to a zero byte, then the file.
#include "dataread.h"
#include "dataread/buffered_file.h"
#include "dataread/file_types.h"
#include "dataread/lines.h"
#include "scratch.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

const fuzzing::Scratch g_scratch("fuzz-dataread");

// Every line _READSTRINGS gives must be the line the library's own buffered reader gives.
void compareLineReaders(const std::string &path, size_t size) {
    int fd = ::open(path.c_str(), O_RDONLY);
    dataread::BufferedFile file(path.c_str());
    dataread::LineReader reader(file);
    char line[1024];
    std::string_view buffered;
    while (::lseek(fd, 0, SEEK_CUR) < static_cast<off_t>(size)) {
        _READSTRINGS(fd, line, 1023);
        if (!reader.next(buffered) || buffered != std::string_view(line))
            __builtin_trap();
    }
    if (reader.next(buffered))
        __builtin_trap();
    ::close(fd);
}

// Cut lines never exceed the maximum.
void readCut(const std::string &path, int16_t maximum) {
    int fd = ::open(path.c_str(), O_RDONLY);
    char line[1024];
    for (int calls = 0; calls < 10000; ++calls) {
        off_t before = ::lseek(fd, 0, SEEK_CUR);
        std::memset(line, 'x', sizeof line);
        _READSTRINGS(fd, line, maximum);
        if (std::strlen(line) > static_cast<size_t>(maximum))
            __builtin_trap();
        if (::lseek(fd, 0, SEEK_CUR) == before)
            break;
    }
    ::close(fd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    uint8_t switches = data[0];
    std::string_view rest(reinterpret_cast<const char *>(data + 1), size - 1);
    size_t zero = rest.find('\0');
    std::string format(rest.substr(0, zero == std::string_view::npos ? 0 : zero));
    std::string_view file = zero == std::string_view::npos ? rest : rest.substr(zero + 1);
    for (char &c : format)
        if (c == '\r' || c == '\n')
            c = ' ';

    std::string dataPath = g_scratch.write("data.dat", file);
    std::string formatsPath =
        g_scratch.write("formats.ini", "[Formats]\r\nFormat1=" + format + "\r\n");
    std::string settingsPath = g_scratch.path("orven.ini");

    uint8_t allowed[32];
    std::memset(allowed, switches & 4 ? 0xFF : 0, sizeof allowed);
    if (!(switches & 4))
        for (int code : {102, 104, 107, 108, 112, 113})
            allowed[code / 8] |= static_cast<uint8_t>(1 << (code % 8));
    UserFormat record;
    int16_t type = 0;
    uint8_t twoColumns =
        _DETERMINETYPE(allowed, dataPath.c_str(), settingsPath.c_str(), formatsPath.c_str(), &type,
                       &record, switches & 1 ? 1 : 0, switches & 2 ? 1 : 0);
    // The original codes, and those of the files read by their column names.
    bool knownType =
        (type >= 100 && type <= 161) || type == dataread::TypeXdi || type == dataread::TypeLabelled;
    if (!knownType || twoColumns > 1 || (record.SeparateColumns && type != 112))
        __builtin_trap();

    // A file of a byte-order mark alone has no line for the buffered reader, while _READSTRINGS
    // gives the empty line of the end after the mark.
    if (file != dataread::ByteOrderMark)
        compareLineReaders(dataPath, file.size());
    readCut(dataPath, static_cast<int16_t>(switches >> 3));
    return 0;
}
