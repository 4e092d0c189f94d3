/*
 * Creates a uniquely named directory, builds paths inside it and deletes the tree on destruction;
 * failing to create it or to write a file aborts the process.
 */
#include "scratch.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace fuzzing {

Scratch::Scratch(const char *name) {
    for (const char *parent : {"/dev/shm", "/tmp"}) {
        std::string pattern = std::string(parent) + "/" + name + "-XXXXXX";
        // mkdtemp replaces the X's in place, so `pattern` becomes the real path.
        if (::mkdtemp(pattern.data())) {
            m_dir = pattern;
            return;
        }
    }
    std::abort();
}

Scratch::~Scratch() {
    // Taking an error code keeps remove_all from throwing filesystem errors out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

std::string Scratch::path(std::string_view name) const {
    return m_dir + "/" + std::string(name);
}

std::string Scratch::write(std::string_view name, std::string_view bytes) const {
    const std::string file = path(name);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A short write counts as a failure too.
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        std::abort();
    ::close(fd);
    return file;
}

} // namespace fuzzing
