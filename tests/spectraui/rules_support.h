// What the tests of the dialogs' rules share: the formula and data-file modules bound as the
// program binds them, a scratch directory, and format strings.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace rules_test {

/// Binds exprcalc and dataread from the build's module directory once for the whole program;
/// false when they cannot be bound.
bool BindFormatModules();

/// A fresh directory, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::filesystem::path &path() const { return m_path; }
    std::string file(const std::string &name) const { return (m_path / name).string(); }
    /// Writes `bytes` into `name` (its directories made first) and returns its path.
    std::string write(const std::string &name, std::string_view bytes) const;

private:
    std::filesystem::path m_path;
};

/// The bytes of a file ("" when it cannot be read).
std::string ReadFile(const std::string &path);

} // namespace rules_test
