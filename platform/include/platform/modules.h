// Loading modules (`<name>.so` in the program's directory) and looking up their entries by
// export name.
#pragma once

#include <memory>
#include <string>

namespace platform {

/// Directory of the running program, with a trailing "/".
std::string ProgramDirectory();
/// Full path of the running program.
std::string ProgramPath();

/// An opened module; closing happens when the object is destroyed.
class Module {
public:
    /// Opens `fileName` from `directory` (the program's directory when empty); null on failure.
    static std::unique_ptr<Module> open(const std::string &fileName,
                                        const std::string &directory = {});
    ~Module();
    Module(const Module &) = delete;
    Module &operator=(const Module &) = delete;

    /// The entry exported under `name`, or nullptr.
    void *entry(const char *name) const;
    const std::string &path() const { return m_path; }

private:
    Module(void *handle, std::string path) : m_handle(handle), m_path(std::move(path)) {}
    void *m_handle;
    std::string m_path;
};

} // namespace platform
