// What the fuzz targets of the core share: a scratch directory for the files an input becomes,
// the modules bound as the program binds them, message boxes answered without a word, and the
// stop at a broken promise.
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

/// Binds splines, linalg, exprcalc and dataread from the build's module directory for the whole
/// run and answers every message box with its default button, silently. Aborts when the
/// modules cannot be bound: a run without them would test nothing.
void PrepareCore();

/// Ends the run as a finding when `holds` is false, naming the promise that was broken.
void Expect(bool holds, const char *promise);

} // namespace fuzzing
