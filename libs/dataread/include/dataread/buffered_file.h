// A data file opened for reading, read in large blocks, with a movable read position.
#pragma once

#include <memory>
#include <string_view>

namespace dataread {

/// The UTF-8 byte-order mark some editors put before a text's first line; not part of the text.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

class BufferedFile {
public:
    /// Opens a regular file; `isOpen()` is false when it cannot be read (missing, a directory,
    /// a pipe or device, which could block or never end). A UTF-8 byte-order mark at the start
    /// is not part of the text: reading starts after it, also after a rewind.
    explicit BufferedFile(const char *path);
    ~BufferedFile();
    BufferedFile(const BufferedFile &) = delete;
    BufferedFile &operator=(const BufferedFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    /// Up to `wanted` bytes from the read position (fewer only at the end of the file).
    std::string_view peek(size_t wanted) {
        if (m_end - m_begin < wanted && !m_atEnd && m_fd >= 0)
            fill(wanted);
        size_t available = m_end - m_begin;
        return {m_buffer.get() + m_begin, wanted < available ? wanted : available};
    }
    /// Moves the read position `count` bytes on (at most what `peek` showed).
    void advance(size_t count) { m_begin += count; }
    /// Back to the start of the file. A file that fits the buffer is read once: its bytes are
    /// read again from the buffer.
    void rewind();

private:
    /// Reads until `wanted` bytes lie at the read position or the file ends.
    void fill(size_t wanted);
    void skipByteOrderMark();

    int m_fd = -1;
    std::unique_ptr<char[]> m_buffer;
    size_t m_capacity;
    size_t m_begin = 0;
    size_t m_end = 0;
    size_t m_size = 0; ///< the file's size when it was opened
    size_t m_read = 0; ///< bytes read from the file since its start
    bool m_atEnd = false;
    bool m_fromStart = true; ///< the buffer begins with the file's first byte
};

} // namespace dataread
