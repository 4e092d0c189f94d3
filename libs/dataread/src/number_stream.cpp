#include "dataread/number_stream.h"

#include "dataread/decimal.h"

#include <string>

namespace dataread {
namespace {

constexpr int CtrlZ = 0x1A;
// A longer word cannot be a number anybody wrote.
constexpr size_t LongestNumber = 255;

bool separates(int c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

int NumberStream::nextByte() {
    std::string_view window = m_file.peek(1);
    if (window.empty() || window[0] == CtrlZ)
        return -1;
    return static_cast<unsigned char>(window[0]);
}

void NumberStream::startAtLine(int line) {
    m_file.rewind();
    for (int i = 1; i < line; ++i)
        skipLine();
}

void NumberStream::skipLine() {
    for (int c = nextByte(); c >= 0; c = nextByte()) {
        m_file.advance(1);
        if (c == '\n')
            return;
        if (c == '\r') {
            if (nextByte() == '\n')
                m_file.advance(1);
            return;
        }
    }
}

NumberRead NumberStream::readOne(float &value) {
    int c = nextByte();
    while (c >= 0 && separates(c)) {
        m_file.advance(1);
        c = nextByte();
    }
    if (c < 0)
        return NumberRead::End;
    std::string word;
    while (c >= 0 && !separates(c)) {
        if (word.size() == LongestNumber)
            return NumberRead::Error;
        word.push_back(static_cast<char>(c));
        m_file.advance(1);
        c = nextByte();
    }
    return ParseDecimal(word, value) ? NumberRead::Number : NumberRead::Error;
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
