#include "platform/profile.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

WriteFault g_fault = WriteFault::None;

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
    return trim(t.substr(1, close - 1));
}

} // namespace

bool ReadWholeFile(const std::string &path, std::string &out) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    return n == 0;
}

Profile Profile::parse(std::string_view text) {
    Profile p;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            p.m_lines.push_back({std::string(text.substr(start))});
            break;
        }
        p.m_lines.push_back({std::string(text.substr(start, end - start))});
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    return p;
}

Profile Profile::load(const std::string &path) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return {};
    return parse(bytes);
}

int Profile::findSection(std::string_view section) const {
    for (size_t i = 0; i < m_lines.size(); ++i) {
        auto name = sectionName(m_lines[i].text);
        if (name && sameName(*name, trim(section)))
            return static_cast<int>(i);
    }
    return -1;
}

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

std::optional<std::string> Profile::value(std::string_view section, std::string_view key) const {
    int s = findSection(section);
    if (s < 0)
        return std::nullopt;
    int k = findKey(s, key);
    if (k < 0)
        return std::nullopt;
    std::string_view line = m_lines[static_cast<size_t>(k)].text;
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

void Profile::set(std::string_view section, std::string_view key, std::string_view value) {
    std::string line;
    line.reserve(key.size() + 1 + value.size());
    line.append(key).append(1, '=').append(value);
    int s = findSection(section);
    if (s < 0) {
        std::string header;
        header.append(1, '[').append(section).append(1, ']');
        m_lines.push_back({header});
        m_lines.push_back({line});
        return;
    }
    int k = findKey(s, key);
    if (k >= 0) {
        m_lines[static_cast<size_t>(k)].text = line;
        return;
    }
    // Append after the section's last non-empty line, before any blank lines that separate
    // it from the next section.
    size_t insertAt = static_cast<size_t>(s) + 1;
    for (size_t i = insertAt; i < m_lines.size() && !sectionName(m_lines[i].text); ++i)
        if (!trim(m_lines[i].text).empty())
            insertAt = i + 1;
    m_lines.insert(m_lines.begin() + static_cast<long>(insertAt), {line});
}

void Profile::remove(std::string_view section, std::string_view key) {
    int s = findSection(section);
    if (s < 0)
        return;
    int k = findKey(s, key);
    if (k >= 0)
        m_lines.erase(m_lines.begin() + k);
}

std::unordered_map<std::string, Profile> Profile::sections() const {
    std::unordered_map<std::string, Profile> result;
    Profile *open = nullptr;
    for (const Line &line : m_lines) {
        if (auto name = sectionName(line.text)) {
            std::string lower(*name);
            for (char &c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            auto [it, added] = result.try_emplace(lower);
            open = added ? &it->second : nullptr;
        }
        if (open)
            open->m_lines.push_back(line);
    }
    return result;
}

std::string Profile::serialize() const {
    std::string out;
    for (const Line &line : m_lines) {
        out += line.text;
        out += "\r\n";
    }
    return out;
}

bool Profile::save(const std::string &path) const {
    return WriteFileAtomically(path, serialize());
}

void InjectWriteFault(WriteFault fault) {
    g_fault = fault;
}

bool WriteFileAtomically(const std::string &path, std::string_view bytes, Durability durability) {
    WriteFault fault = std::exchange(g_fault, WriteFault::None);
    std::string temp = path + ".tmp-XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0)
        return false;
    struct stat old {};
    mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    fchmod(fd, mode);
    size_t written = 0;
    bool ok = true;
    while (written < bytes.size()) {
        size_t chunk = bytes.size() - written;
        if (fault == WriteFault::Write)
            chunk = chunk / 2; // a write that stops half-way
        ssize_t n = chunk ? ::write(fd, bytes.data() + written, chunk) : 0;
        if (fault == WriteFault::Write || n <= 0) {
            ok = false;
            break;
        }
        written += static_cast<size_t>(n);
    }
    if (durability == Durability::Synced)
        ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && fault != WriteFault::Rename)
        ok = ::rename(temp.c_str(), path.c_str()) == 0;
    else
        ok = false;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

bool FlushFileSystem(const std::string &path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    bool ok = ::syncfs(fd) == 0;
    return ::close(fd) == 0 && ok;
}

std::string ReadProfileString(const std::string &path, std::string_view section,
                              std::string_view key, std::string_view fallback) {
    return Profile::load(path).text(section, key, fallback);
}

int ReadProfileInt(const std::string &path, std::string_view section, std::string_view key,
                   int fallback) {
    auto v = Profile::load(path).value(section, key);
    if (!v)
        return fallback;
    return static_cast<int>(std::strtol(v->c_str(), nullptr, 10));
}

bool WriteProfileString(const std::string &path, std::string_view section, std::string_view key,
                        std::string_view value) {
    Profile p = Profile::load(path);
    p.set(section, key, value);
    return p.save(path);
}

} // namespace platform
