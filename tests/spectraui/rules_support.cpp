/*
 * Loads the two modules the rule tests need and handles their scratch files, from making the
 * directory to writing, reading and finally deleting them.
 */
#include "rules_support.h"

#include "shell/libraries.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace rules_test {

bool BindFormatModules() {
    static orven::Libraries libraries;
    // Initialised once, after the libraries it uses; a failed bind is remembered too and not tried
    // again.
    static bool bound = libraries.bind(ORVEN_BIN_DIR, {"exprcalc", "dataread"});
    return bound;
}

TempDir::TempDir() {
    // mkdtemp overwrites the X's in this buffer, so pattern then holds the real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "spectraui-XXXXXX").string();
    if (mkdtemp(pattern.data()))
        m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ec);
}

std::string TempDir::write(const std::string &name, std::string_view bytes) const {
    const std::filesystem::path path = m_path / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace rules_test
