#include "dataread/number_stream.h"

#include "dataread/decimal.h"

#include <array>
#include <cstdint>

namespace dataread {
namespace {

constexpr char CtrlZ = 0x1A;
// A longer word cannot be a number anybody wrote.
constexpr size_t LongestNumber = 255;
// The bytes looked at in one step: a whole word of the longest kind and the byte after it.
constexpr size_t Window = LongestNumber + 1;

// What each byte is to the stream, looked up once per byte.
enum ByteKind : uint8_t { Other = 0, Blank = 1, LineEnd = 2, TextEnd = 4 };

constexpr std::array<uint8_t, 256> ByteKinds = [] {
    std::array<uint8_t, 256> kinds{};
    kinds[' '] = kinds['\t'] = Blank;
    kinds['\r'] = kinds['\n'] = Blank | LineEnd;
    kinds[static_cast<uint8_t>(CtrlZ)] = TextEnd;
    return kinds;
}();

uint8_t kindOf(char c) {
    return ByteKinds[static_cast<uint8_t>(c)];
}

bool separates(char c) {
    return (kindOf(c) & Blank) != 0;
}

} // namespace

void NumberStream::startAtLine(int line) {
    m_file.rewind();
    for (int i = 1; i < line; ++i)
        skipLine();
}

void NumberStream::skipLine() {
    for (;;) {
        std::string_view window = m_file.peek(Window);
        size_t i = 0;
        while (i < window.size() && (kindOf(window[i]) & (LineEnd | TextEnd)) == 0)
            ++i;
        m_file.advance(i);
        if (i == window.size()) {
            if (window.empty())
                return;
            continue;
        }
        // A Ctrl-Z ends the text: the position stays on it.
        if (window[i] == CtrlZ)
            return;
        m_file.advance(1);
        if (window[i] == '\r') {
            std::string_view next = m_file.peek(1);
            if (!next.empty() && next[0] == '\n')
                m_file.advance(1);
        }
        return;
    }
}

NumberRead NumberStream::readOne(float &value) {
    std::string_view window;
    for (;;) {
        window = m_file.peek(Window);
        size_t blanks = 0;
        while (blanks < window.size() && separates(window[blanks]))
            ++blanks;
        m_file.advance(blanks);
        if (blanks < window.size())
            break;
        if (window.empty())
            return NumberRead::End;
    }
    window = m_file.peek(Window);
    if (window[0] == CtrlZ)
        return NumberRead::End;
    size_t length = 0;
    while (length < window.size() && (kindOf(window[length]) & (Blank | TextEnd)) == 0)
        ++length;
    if (length > LongestNumber) {
        m_file.advance(LongestNumber);
        return NumberRead::Error;
    }
    m_file.advance(length);
    return ParseDecimal(window.substr(0, length), value) ? NumberRead::Number : NumberRead::Error;
}

NumberRead NumberStream::read(float *values, int count) {
    for (int i = 0; i < count; ++i) {
        NumberRead result = readOne(values[i]);
        if (result != NumberRead::Number)
            return result;
    }
    return NumberRead::Number;
}

} // namespace dataread
