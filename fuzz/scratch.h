// A scratch directory for the files a fuzz input becomes, shared by the fuzz targets of every
// part.
#pragma once

#include <string>
#include <string_view>

namespace fuzzing {

/// A directory of its own, in memory where the machine has a memory file system; removed with
/// everything in it at the end.
class Scratch {
public:
    explicit Scratch(const char *name);
    ~Scratch();
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;

    const std::string &dir() const { return m_dir; }
    std::string path(std::string_view name) const;
    /// Writes `bytes` as the file `name` of the directory and returns its path.
    std::string write(std::string_view name, std::string_view bytes) const;

private:
    std::string m_dir;
};

} // namespace fuzzing
