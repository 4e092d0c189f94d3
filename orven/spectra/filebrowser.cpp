/*
 * Holds a file dialog's state and moves it between directories. A typed or picked path is split at
 * its last slash into a directory and a pattern, and update() lists that pair. The shown directory
 * and file pattern come from the same listing, so they change together or not at all. checkOk()
 * relies on this: it tries a path as a directory first, and a failed try leaves the state intact
 * for choosing a file.
 */
#include "spectra/filebrowser.h"

#include "lfn/paths.h"

#include <climits>

namespace orven {
namespace {

constexpr const char *AllFiles = "*.*";

std::string inDirectory(const std::string &directory, const std::string &name) {
    return directory == "/" ? "/" + name : directory + "/" + name;
}

} // namespace

FileBrowser::FileBrowser(const std::string &startPath) {
    std::string current = CurrentDirectory();
    m_listing.directory = current.empty() ? "/" : current;
    size_t slash = startPath.rfind('/');
    std::string directory = slash == std::string::npos ? "" : startPath.substr(0, slash + 1);
    m_rememberedName = slash == std::string::npos ? startPath : startPath.substr(slash + 1);
    // pathOf() resolves against directory(), so the listing's directory has to be set before this.
    m_startDirectory = directory.empty() ? m_listing.directory : pathOf(directory);
    size_t dot = m_rememberedName.rfind('.');
    // "a.b.dat" gives "*.dat"; a name without a dot gives "*".
    m_startPattern = "*" + (dot == std::string::npos ? "" : m_rememberedName.substr(dot));
}

bool FileBrowser::start() {
    // "*.*" has no slash, so it lists directory(), which a failed first try left at the current
    // directory.
    return update(inDirectory(m_startDirectory, m_startPattern)) || update(AllFiles);
}

std::string FileBrowser::pathOf(const std::string &name) const {
    return FullPathOf(!name.empty() && name.front() == '/' ? name : inDirectory(directory(), name));
}

bool FileBrowser::update(const std::string &pathName) {
    size_t slash = pathName.rfind('/');
    // The slash is kept so that "/fe.dat" yields "/" and not an empty directory.
    std::string directory =
        slash == std::string::npos ? this->directory() : pathOf(pathName.substr(0, slash + 1));
    std::string pattern = slash == std::string::npos ? pathName : pathName.substr(slash + 1);
    if (pattern.empty())
        pattern = fileSpec().empty() ? std::string(AllFiles) : fileSpec();
    std::optional<DirectoryListing> listing = ListDirectory(directory, pattern);
    if (!listing)
        return false;
    m_listing = std::move(*listing);
    m_pathName = pattern;
    return true;
}

void FileBrowser::pickDirectory(const std::string &entry) {
    m_pathName = entry + "/" + fileSpec();
}

bool FileBrowser::isRemembered(const ListedFile &file) const {
    return directory() == m_startDirectory && file.name == m_rememberedName;
}

FileBrowser::Check FileBrowser::checkOk(bool directoryListFocused) {
    std::string p = m_pathName;
    if (p.empty())
        return Check::ListingFailed;
    bool endsWithSlash = p.back() == '/';
    if (endsWithSlash || HasWildcard(p) || directoryListFocused) {
        if (endsWithSlash)
            p += fileSpec();
        return update(p) ? Check::Listed : Check::ListingFailed;
    }
    if (update(p + "/" + fileSpec()))
        return Check::Listed;
    std::string full = pathOf(p);
    // PATH_MAX counts the terminating null, so a path of exactly that length is already too long.
    if (full.size() >= PATH_MAX || full.front() != '/') {
        update(std::string("/") + AllFiles);
        return Check::TooLong;
    }
    m_chosen = full;
    return Check::Chosen;
}

} // namespace orven
