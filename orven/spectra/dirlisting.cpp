/*
 * Lists a directory for the file dialogs and prepares the texts shown with it. ListDirectory reads
 * the entries once, sorts each into files or subdirectories, filters only the files through
 * MatchesPattern, and orders both lists with the same comparison. The time and path texts are
 * independent helpers that work on values passed to them and touch no directory.
 */
#include "spectra/dirlisting.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace orven {
namespace {

// "*" and "?" over bytes, with the last "*" taken back one byte at a time on a mismatch.
bool globMatches(std::string_view name, std::string_view pattern) {
    // Only the latest star is remembered, with the place in the name where its run ends. For
    // "xaab" and "*ab" the run first grows over "x"; "a" then matches but "b" meets the second
    // "a", so the run grows to "xa" and "ab" matches the rest.
    size_t n = 0, p = 0;
    size_t starAt = std::string_view::npos, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    // Stars left over at the end stand for empty runs.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// Bytes outside 'A' to 'Z' keep their value, and being unsigned, those above 127 sort after ASCII.
unsigned char folded(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

// Ignoring the case of ASCII letters; names that differ only in case keep their byte order.
bool before(const std::string &a, const std::string &b) {
    bool less = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                             [](char x, char y) { return folded(x) < folded(y); });
    bool greater =
        std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                     [](char x, char y) { return folded(x) < folded(y); });
    // The byte comparison breaks ties, so "Data" comes before "data" and the order does not depend
    // on how the directory returns its entries.
    return less || (!greater && a < b);
}

std::string inDirectory(const std::string &directory, const std::string &name) {
    return directory == "/" ? "/" + name : directory + "/" + name;
}

// Lets the unique_ptr close the directory on every way out of ListDirectory.
struct DirCloser {
    void operator()(DIR *d) const { closedir(d); }
};

} // namespace

bool HasWildcard(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
    if (name.empty() || (name.front() == '.' && (pattern.empty() || pattern.front() != '.')))
        return false;
    if (globMatches(name, pattern))
        return true;
    // "*.*" fails on "README" for want of a dot, so the pattern is tried again without its last
    // two characters, as "*", which matches.
    bool anyExtension = pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*";
    return anyExtension && name.find('.') == std::string_view::npos &&
           globMatches(name, pattern.substr(0, pattern.size() - 2));
}

std::optional<DirectoryListing> ListDirectory(const std::string &directory,
                                              const std::string &pattern) {
    if (directory.empty() || directory.front() != '/')
        return std::nullopt;
    std::unique_ptr<DIR, DirCloser> dir(opendir(directory.c_str()));
    if (!dir)
        return std::nullopt;
    DirectoryListing listing{directory, pattern, {}, {}};
    std::vector<std::string> subdirectories;
    while (const dirent *entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat info;
        // stat follows symbolic links, so a link to a directory is listed as a directory. When
        // stat fails, as for a link whose target is gone, the name is still listed as a file, with
        // `known` false and size 0.
        bool known = stat(inDirectory(directory, name).c_str(), &info) == 0;
        if (known && S_ISDIR(info.st_mode)) {
            // Hidden subdirectories are left out whatever the pattern is.
            if (name.front() != '.')
                subdirectories.push_back(name);
        } else if (MatchesPattern(name, pattern)) {
            ListedFile file{name, known};
            if (known) {
                file.size = static_cast<uint64_t>(info.st_size);
                file.modified = static_cast<int64_t>(info.st_mtime);
            }
            listing.files.push_back(std::move(file));
        }
    }
    std::sort(listing.files.begin(), listing.files.end(),
              [](const ListedFile &a, const ListedFile &b) { return before(a.name, b.name); });
    std::sort(subdirectories.begin(), subdirectories.end(), before);
    // Added after the sort so that it stays first.
    if (directory != "/")
        listing.directories.push_back("..");
    listing.directories.insert(listing.directories.end(), subdirectories.begin(),
                               subdirectories.end());
    return listing;
}

std::string FileTimeText(int64_t time, bool seconds) {
    const time_t t = static_cast<time_t>(time);
    // The time is shown in the local time zone, and an unconvertible one gives an empty text.
    // tm_mon counts from 0 and tm_year from 1900, so 5 March 2024, 09:07 has month 2 and year 124
    // and becomes "05.03.24  09:07".
    struct tm local {};
    if (!localtime_r(&t, &local))
        return {};
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%02d  %02d:%02d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year % 100, local.tm_hour, local.tm_min);
    std::string result = text;
    if (seconds) {
        std::snprintf(text, sizeof text, ":%02d", local.tm_sec);
        result += text;
    }
    return result;
}

std::string ShortenedDirectory(std::string text,
                               const std::function<bool(const std::string &)> &fits) {
    size_t name = text.find('/');
    if (name == std::string::npos)
        return text;
    // `name` is the start of the leftmost name not yet replaced. In "/home/user/data" it is 1, and
    // after "home" becomes "-" it moves by 2, past "-/", to 3.
    ++name;
    while (!fits(text)) {
        size_t end = text.find('/', name);
        // No further "/" means only the last name is left, so the result may still not fit.
        if (end == std::string::npos)
            break;
        text.replace(name, end - name, "-");
        name += 2;
    }
    return text;
}

} // namespace orven
