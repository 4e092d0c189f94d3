/*
 * Locates the running program's directory and loads shared objects from there or from a given
 * directory. A Module owns its dlopen handle and closes it on destruction, so pointers obtained
 * from entry must not outlive it.
 */
#include "platform/modules.h"

#include <climits>
#include <dlfcn.h>
#include <unistd.h>

namespace platform {

std::string ProgramPath() {
    char buffer[PATH_MAX];
    // readlink writes no terminating NUL, so the returned length marks the end of the path.
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return {};
    return std::string(buffer, static_cast<size_t>(length));
}

std::string ProgramDirectory() {
    std::string path = ProgramPath();
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so an empty path yields an empty
    // directory.
    return path.substr(0, path.rfind('/') + 1);
}

std::unique_ptr<Module> Module::open(const std::string &fileName, const std::string &directory) {
    std::string dir = directory.empty() ? ProgramDirectory() : directory;
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    std::string path = dir + fileName;
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    return std::unique_ptr<Module>(new Module(handle, path));
}

Module::~Module() {
    dlclose(m_handle);
}

void *Module::entry(const char *name) const {
    return dlsym(m_handle, name);
}

} // namespace platform
