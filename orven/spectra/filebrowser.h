// A file dialog without its widgets: the directory it shows (its own, never the process's
// current directory), the pattern of its list, the text the user typed or picked, the entry it
// remembers from its starting path, and the check that decides whether OK moves the lists to
// another directory or chooses a file. Every path it hands back is built from the bytes of the
// names it listed or was given.
#pragma once

#include "spectra/dirlisting.h"

#include <string>

namespace orven {

class FileBrowser {
public:
    /// A dialog started on `startPath`: a file path or a pattern, a relative one taken against
    /// the process's current directory. Its directory and name are remembered, and its list
    /// pattern is "*" followed by the name's extension (/data/fe.dat lists /data/*.dat).
    explicit FileBrowser(const std::string &startPath);

    /// The first listing: the starting pattern, or "*.*" in the current directory when the
    /// starting directory cannot be listed. False when neither can.
    bool start();

    /// Lists the files matching `pathName`, a pattern with an optional directory part (taken
    /// against the dialog's directory). On success that directory becomes the dialog's, the
    /// pattern its file pattern and the path name; on failure nothing changes.
    bool update(const std::string &pathName);

    const DirectoryListing &listing() const { return m_listing; }
    const std::string &directory() const { return m_listing.directory; }
    const std::string &fileSpec() const { return m_listing.pattern; }

    /// What the user typed or picked: a name, a pattern or a path, relative to the directory.
    const std::string &pathName() const { return m_pathName; }
    void setPathName(std::string pathName) { m_pathName = std::move(pathName); }
    /// A directory entry picked: the path name becomes it followed by the file pattern.
    void pickDirectory(const std::string &entry);

    /// The list shows the starting directory, and `file` is the starting file.
    bool isRemembered(const ListedFile &file) const;

    /// `name` in the dialog's directory (an absolute path stays as it is), with "." and ".."
    /// taken out.
    std::string pathOf(const std::string &name) const;

    enum class Check {
        Listed,        ///< the lists moved (a pattern or a directory); the dialog stays open
        ListingFailed, ///< a pattern or directory that cannot be listed; the dialog stays open
        TooLong,       ///< the path is too long for the system; the lists show the root
        Chosen         ///< a file was chosen: chosenPath()
    };
    /// The check of OK. A path name ending in "/", holding a wildcard, or OK given while the
    /// directory list has the focus lists that pattern or directory; a path name that is a
    /// directory lists it with the file pattern; anything else is a file, chosen unless its
    /// path reaches PATH_MAX characters.
    Check checkOk(bool directoryListFocused);
    const std::string &chosenPath() const { return m_chosen; }

private:
    std::string m_startDirectory;
    std::string m_startPattern;
    std::string m_rememberedName;
    std::string m_pathName;
    std::string m_chosen;
    DirectoryListing m_listing;
};

} // namespace orven
