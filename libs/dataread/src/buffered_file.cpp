#include "dataread/buffered_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dataread {

namespace {
constexpr size_t BlockSize = 64 * 1024;
}

BufferedFile::BufferedFile(const char *path)
    : m_buffer(std::make_unique_for_overwrite<char[]>(BlockSize)), m_capacity(BlockSize) {
    // Non-blocking, so that opening a named pipe cannot hang; only regular files are kept.
    int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_size = static_cast<size_t>(info.st_size);
    skipByteOrderMark();
}

void BufferedFile::skipByteOrderMark() {
    if (peek(ByteOrderMark.size()) == ByteOrderMark)
        advance(ByteOrderMark.size());
}

BufferedFile::~BufferedFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

void BufferedFile::fill(size_t wanted) {
    // The buffer keeps the file from its first byte as long as the bytes fit, so that a rewind
    // finds them there; only a file longer than the buffer moves its window on.
    if (m_begin + wanted > m_capacity) {
        std::memmove(m_buffer.get(), m_buffer.get() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
        m_fromStart = false;
        if (m_capacity < wanted) {
            auto larger = std::make_unique_for_overwrite<char[]>(wanted);
            std::memcpy(larger.get(), m_buffer.get(), m_end);
            m_buffer = std::move(larger);
            m_capacity = wanted;
        }
    }
    while (m_end - m_begin < wanted) {
        ssize_t n = ::read(m_fd, m_buffer.get() + m_end, m_capacity - m_end);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_atEnd = true; // a failed read counts as the end of the file
            break;
        }
        m_end += static_cast<size_t>(n);
        m_read += static_cast<size_t>(n);
        // Once the bytes the file had when it was opened are in, asking for more would only
        // be answered with its end. (Some files of the system report a size of 0 and are read
        // until their end.)
        if (m_size > 0 && m_read >= m_size) {
            m_atEnd = true;
            break;
        }
    }
}

void BufferedFile::rewind() {
    m_begin = 0;
    if (!m_fromStart) {
        m_end = 0;
        m_read = 0;
        m_atEnd = false;
        m_fromStart = true;
        if (m_fd >= 0 && ::lseek(m_fd, 0, SEEK_SET) != 0)
            m_atEnd = true;
    }
    skipByteOrderMark();
}

} // namespace dataread
