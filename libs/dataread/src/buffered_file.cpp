#include "dataread/buffered_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dataread {

namespace {
constexpr size_t BlockSize = 64 * 1024;
}

BufferedFile::BufferedFile(const char *path) : m_buffer(BlockSize) {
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
}

BufferedFile::~BufferedFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

std::string_view BufferedFile::peek(size_t wanted) {
    if (m_end - m_begin < wanted && !m_atEnd && m_fd >= 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
        if (m_buffer.size() < wanted)
            m_buffer.resize(wanted);
        while (m_end < wanted) {
            ssize_t n = ::read(m_fd, m_buffer.data() + m_end, m_buffer.size() - m_end);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_atEnd = true; // a failed read counts as the end of the file
                break;
            }
            m_end += static_cast<size_t>(n);
        }
    }
    return {m_buffer.data() + m_begin, std::min(wanted, m_end - m_begin)};
}

void BufferedFile::rewind() {
    m_begin = m_end = 0;
    m_atEnd = false;
    if (m_fd >= 0 && ::lseek(m_fd, 0, SEEK_SET) != 0)
        m_atEnd = true;
}

} // namespace dataread
