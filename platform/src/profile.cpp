/*
 * Keeps an INI file as a list of its text lines and answers queries by scanning them, so comments,
 * blank lines and order survive a load, a change and a save. Section and key names are compared
 * without regard to case or surrounding blanks, and the first match wins. Text read from disk
 * passes through parse into the line list; on the way back serialize joins the lines and the file
 * is written atomically. A missing file counts as an empty profile, while one that exists but
 * cannot be read is reported and not overwritten.
 */
#include "platform/profile.h"

#include "platform/messages.h"

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <set>
#include <strings.h>

namespace platform {
namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

std::string_view trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos)
        return {};
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

bool sameName(std::string_view a, std::string_view b) {
    // An empty name may have no storage at all, which strncasecmp must not be given.
    return a.size() == b.size() && (a.empty() || strncasecmp(a.data(), b.data(), a.size()) == 0);
}

// The name of a "[Section]" line, or nothing when the line is not one.
std::optional<std::string_view> sectionName(std::string_view line) {
    std::string_view t = trim(line);
    if (t.empty() || t.front() != '[')
        return std::nullopt;
    size_t close = t.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    // Text after the bracket is ignored and blanks inside are dropped: " [ Main ] ; note" gives
    // "Main".
    return trim(t.substr(1, close - 1));
}

// A line break or NUL inside a name or value would make lines of its own in the file.
bool breaksLines(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Each unreadable file is reported once: settings are read key by key, many times a run.
void reportUnreadable(const std::string &path, const ReadResult &read) {
    static std::mutex guard;
    static std::set<std::string> reported;
    {
        // The lock ends before the message box opens: a responder that reads settings itself could
        // come back here, and std::mutex cannot be locked twice by one thread.
        std::lock_guard<std::mutex> lock(guard);
        if (!reported.insert(path).second)
            return;
    }
    MessageBox(nullptr, CannotReadText(path, read), "Error", Icon::Exclamation);
}

} // namespace

Profile Profile::parse(std::string_view text) {
    Profile p;
    // A byte order mark left in place would stand before the '[' of a header on the first line and
    // hide that section.
    size_t start = text.substr(0, ByteOrderMark.size()) == ByteOrderMark ? ByteOrderMark.size() : 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            p.m_lines.push_back({std::string(text.substr(start))});
            break;
        }
        p.m_lines.push_back({std::string(text.substr(start, end - start))});
        start = end + 1;
        // CR, LF and CR LF each count as one break. "a\r\n\r\nb" gives "a", an empty line and "b";
        // a break at the very end adds no further line.
        if (text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    return p;
}

Profile Profile::load(const std::string &path) {
    std::string bytes;
    const ReadResult read = ReadTextFile(path, bytes);
    if (read)
        return parse(bytes);
    if (read.status != ReadStatus::Missing)
        reportUnreadable(path, read);
    return {};
}

int Profile::findSection(std::string_view section) const {
    for (size_t i = 0; i < m_lines.size(); ++i) {
        auto name = sectionName(m_lines[i].text);
        if (name && sameName(*name, trim(section)))
            return static_cast<int>(i);
    }
    return -1;
}

// Scans from the line after the header up to the next header, so a key never matches in another
// section. sectionLine must be a valid index from findSection, not -1.
int Profile::findKey(int sectionLine, std::string_view key) const {
    for (size_t i = static_cast<size_t>(sectionLine) + 1; i < m_lines.size(); ++i) {
        const std::string &line = m_lines[i].text;
        if (sectionName(line))
            break;
        size_t eq = line.find('=');
        if (eq != std::string::npos &&
            sameName(trim(std::string_view(line).substr(0, eq)), trim(key)))
            return static_cast<int>(i);
    }
    return -1;
}

// An empty optional means that the section or key is absent; a line such as "a=" gives an empty
// string instead.
std::optional<std::string> Profile::value(std::string_view section, std::string_view key) const {
    int s = findSection(section);
    if (s < 0)
        return std::nullopt;
    int k = findKey(s, key);
    if (k < 0)
        return std::nullopt;
    std::string_view line = m_lines[static_cast<size_t>(k)].text;
    // The first '=' alone divides key from value, so "a = b=c" gives "b=c". findKey has made sure
    // that there is one.
    return std::string(trim(line.substr(line.find('=') + 1)));
}

std::string Profile::text(std::string_view section, std::string_view key,
                          std::string_view fallback) const {
    auto v = value(section, key);
    return v ? *v : std::string(fallback);
}

bool Profile::hasSection(std::string_view section) const {
    return findSection(section) >= 0;
}

std::vector<std::string> Profile::keys(std::string_view section) const {
    std::vector<std::string> result;
    int s = findSection(section);
    if (s < 0)
        return result;
    for (size_t i = static_cast<size_t>(s) + 1; i < m_lines.size(); ++i) {
        const std::string &line = m_lines[i].text;
        if (sectionName(line))
            break;
        size_t eq = line.find('=');
        if (eq != std::string::npos)
            result.emplace_back(trim(std::string_view(line).substr(0, eq)));
    }
    return result;
}

// Returns false with the profile unchanged when an argument holds a line break or NUL. An existing
// line is replaced whole, so blanks around its '=' are lost; a new section goes at the end.
bool Profile::set(std::string_view section, std::string_view key, std::string_view value) {
    if (breaksLines(section) || breaksLines(key) || breaksLines(value))
        return false;
    std::string line;
    line.reserve(key.size() + 1 + value.size());
    line.append(key).append(1, '=').append(value);
    int s = findSection(section);
    if (s < 0) {
        std::string header;
        header.append(1, '[').append(section).append(1, ']');
        m_lines.push_back({header});
        m_lines.push_back({line});
        return true;
    }
    int k = findKey(s, key);
    if (k >= 0) {
        m_lines[static_cast<size_t>(k)].text = line;
        return true;
    }
    // Append after the section's last non-empty line, before any blank lines that separate
    // it from the next section.
    size_t insertAt = static_cast<size_t>(s) + 1;
    // With the lines "[A]", "x=1", "" and "[B]", insertAt moves from 1 to 2 at "x=1" and stays
    // there over the blank line, so the new key lands directly below "x=1".
    for (size_t i = insertAt; i < m_lines.size() && !sectionName(m_lines[i].text); ++i)
        if (!trim(m_lines[i].text).empty())
            insertAt = i + 1;
    m_lines.insert(m_lines.begin() + static_cast<long>(insertAt), {line});
    return true;
}

// Takes out the first matching line; if the section holds the key a second time, value finds that
// line from then on.
void Profile::remove(std::string_view section, std::string_view key) {
    int s = findSection(section);
    if (s < 0)
        return;
    int k = findKey(s, key);
    if (k >= 0)
        m_lines.erase(m_lines.begin() + k);
}

// Splits the profile into one profile per section, header line included, under lower-case names,
// so look-ups must use lower case. Lines before the first header are left out.
std::unordered_map<std::string, Profile> Profile::sections() const {
    std::unordered_map<std::string, Profile> result;
    Profile *open = nullptr;
    for (const Line &line : m_lines) {
        if (auto name = sectionName(line.text)) {
            std::string lower(*name);
            for (char &c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            auto [it, added] = result.try_emplace(lower);
            // A repeated section is skipped up to the next header, in line with findSection, which
            // sees the first one alone. The pointer stays valid as the map grows because
            // unordered_map does not move its elements.
            open = added ? &it->second : nullptr;
        }
        if (open)
            open->m_lines.push_back(line);
    }
    return result;
}

// Ends each line with CR LF whatever the source used, and writes no byte order mark.
std::string Profile::serialize() const {
    std::string out;
    for (const Line &line : m_lines) {
        out += line.text;
        out += "\r\n";
    }
    return out;
}

WriteResult Profile::save(const std::string &path) const {
    const ReadResult state = TextFileState(path);
    if (!state && state.status != ReadStatus::Missing)
        return {false, state.reason};
    return WriteFileAtomically(path, serialize());
}

std::string ReadProfileString(const std::string &path, std::string_view section,
                              std::string_view key, std::string_view fallback) {
    return Profile::load(path).text(section, key, fallback);
}

// The fallback is for an absent key. A value that is present goes through strtol: "12abc" gives
// 12, while "abc" or an empty value gives 0.
int ReadProfileInt(const std::string &path, std::string_view section, std::string_view key,
                   int fallback) {
    auto v = Profile::load(path).value(section, key);
    if (!v)
        return fallback;
    return static_cast<int>(std::strtol(v->c_str(), nullptr, 10));
}

bool WriteProfileString(const std::string &path, std::string_view section, std::string_view key,
                        std::string_view value) {
    std::string bytes;
    const ReadResult read = ReadTextFile(path, bytes);
    if (!read && read.status != ReadStatus::Missing) {
        // A file that cannot be read is not replaced by one holding this key alone.
        reportUnreadable(path, read);
        return false;
    }
    Profile p = Profile::parse(bytes);
    return p.set(section, key, value) && p.save(path);
}

} // namespace platform
