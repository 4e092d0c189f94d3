#include "spectra/athena_project.h"

#include "spectra/compressed.h"
#include "spectra/json_text.h"

#include "dataread/decimal.h"
#include "platform/files.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <new>
#include <unistd.h>

namespace orven {
namespace {

constexpr std::string_view ProjectHeader = "# Athena project file";
constexpr std::string_view MuRecord = "mu(E)";
constexpr size_t KeptProjectBytes = size_t{16} << 20;

std::string_view withoutLeadingBlanks(std::string_view text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

bool truthy(std::string_view value) {
    return !value.empty() && value != "0";
}

// The pairs of a group's arguments, as texts.
void takeArgument(AthenaGroup &group, std::string_view key, std::string_view value) {
    if (key == "label")
        group.label = std::string(value);
    else if (key == "recordtype")
        group.recordType = std::string(value);
    else if (key == "is_kev")
        group.isKeV = truthy(value);
    else if (key == "bkg_eshift") {
        double shift = 0;
        if (dataread::ParseDecimal(value, shift) && std::isfinite(shift))
            group.eShift = shift;
    }
}

// The array of a group that `name` names, or nullptr.
std::vector<double> *arrayOf(AthenaGroup &group, std::string_view name) {
    if (name == "x")
        return &group.x;
    if (name == "y")
        return &group.y;
    if (name == "i0")
        return &group.i0;
    if (name == "signal")
        return &group.signal;
    return nullptr;
}

void takeNumber(AthenaGroup &group, std::vector<double> &values, std::string_view text) {
    double value = 0;
    if (!dataread::ParseDecimal(text, value) || !std::isfinite(value))
        group.readable = false;
    values.push_back(value);
}

// The Perl form, read as statements of data: `$name = value;` and `@name = (items);`. Nested
// lists within the items are passed over; anything else up to the end of its line is skipped.
class PerlText {
public:
    explicit PerlText(std::string_view text) : m_text(text) {}

    std::vector<AthenaGroup> groups() {
        while (skipBlanks())
            statement();
        return std::move(m_groups);
    }
    bool sawGroup() const { return m_sawGroup; }

private:
    bool atEnd() const { return m_at >= m_text.size(); }
    char peek() const { return atEnd() ? '\0' : m_text[m_at]; }
    /// Passes the closing character of a text or list, unless the text ends before it.
    void close() {
        if (!atEnd())
            ++m_at;
    }

    // Passes blanks, line ends and comments; false at the end of the text.
    bool skipBlanks() {
        while (!atEnd()) {
            char c = m_text[m_at];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
                ++m_at;
            else if (c == '#')
                skipLine();
            else
                return true;
        }
        return false;
    }
    void skipLine() {
        while (!atEnd() && m_text[m_at] != '\n')
            ++m_at;
    }

    std::string_view name() {
        size_t start = m_at;
        while (!atEnd() &&
               (std::isalnum(static_cast<unsigned char>(m_text[m_at])) || m_text[m_at] == '_'))
            ++m_at;
        return m_text.substr(start, m_at - start);
    }

    // A quoted text: '…' with \\ and \' escaped, "…" with a backslash before any character.
    std::string quoted() {
        char quote = m_text[m_at++];
        std::string value;
        while (!atEnd() && m_text[m_at] != quote) {
            char c = m_text[m_at++];
            if (c == '\\' && !atEnd() &&
                (quote == '"' || m_text[m_at] == '\\' || m_text[m_at] == quote))
                c = m_text[m_at++];
            value += c;
        }
        close(); // the quote
        return value;
    }

    // Passes a nested list […] or {…}, with the quoted texts in it.
    void nested() {
        int depth = 0;
        while (!atEnd()) {
            char c = m_text[m_at];
            if (c == '\'' || c == '"') {
                quoted();
                continue;
            }
            ++m_at;
            if (c == '[' || c == '{' || c == '(')
                ++depth;
            else if ((c == ']' || c == '}' || c == ')') && --depth == 0)
                return;
        }
    }

    // One item of a list or a scalar's value: a quoted text, a bare word, or a nested list
    // (which gives an empty text).
    std::string item() {
        char c = peek();
        if (c == '\'' || c == '"')
            return quoted();
        if (c == '[' || c == '{') {
            nested();
            return {};
        }
        size_t start = m_at;
        while (!atEnd() &&
               std::string_view(",;)=\r\n \t").find(m_text[m_at]) == std::string_view::npos)
            ++m_at;
        return std::string(m_text.substr(start, m_at - start));
    }

    std::vector<std::string> list() {
        std::vector<std::string> items;
        ++m_at; // "("
        while (skipBlanks() && peek() != ')') {
            size_t before = m_at;
            items.push_back(item());
            skipBlanks();
            if (m_text.compare(std::min(m_at, m_text.size()), 2, "=>") == 0)
                m_at += 2;
            else if (peek() == ',')
                ++m_at;
            else if (peek() != ')' && m_at == before)
                ++m_at; // nothing this list can hold: passed over
        }
        close(); // ")"
        return items;
    }

    void statement() {
        char sigil = peek();
        if (sigil != '$' && sigil != '@') {
            skipLine();
            return;
        }
        ++m_at;
        std::string_view variable = name();
        skipBlanks();
        if (peek() != '=') {
            skipLine();
            return;
        }
        ++m_at;
        skipBlanks();
        if (sigil == '$') {
            std::string value = item();
            if (variable == "old_group") {
                m_sawGroup = true;
                m_groups.emplace_back();
                m_groups.back().name = value;
            }
        } else if (peek() == '(') {
            std::vector<std::string> items = list();
            if (!m_groups.empty())
                take(m_groups.back(), variable, items);
        }
        skipBlanks();
        if (peek() == ';')
            ++m_at;
    }

    static void take(AthenaGroup &group, std::string_view variable,
                     const std::vector<std::string> &items) {
        if (variable == "args") {
            for (size_t k = 0; k + 1 < items.size(); k += 2)
                takeArgument(group, items[k], items[k + 1]);
        } else if (std::vector<double> *values = arrayOf(group, variable)) {
            values->clear();
            for (const std::string &text : items)
                takeNumber(group, *values, text);
        }
    }

    std::string_view m_text;
    size_t m_at = 0;
    std::vector<AthenaGroup> m_groups;
    bool m_sawGroup = false;
};

std::string jsonText(const JsonValue &value) {
    if (value.kind == JsonValue::Kind::String)
        return value.text;
    if (value.kind == JsonValue::Kind::Number) {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", value.number);
        return text;
    }
    if (value.kind == JsonValue::Kind::Boolean)
        return value.boolean ? "1" : "0";
    return {};
}

// A group's object of the JSON form.
AthenaGroup jsonGroup(const std::string &name, const JsonValue &object) {
    AthenaGroup group;
    group.name = name;
    // The arguments are an object, or an array of names and values in turn.
    if (const JsonValue *args = object.member("args")) {
        if (args->kind == JsonValue::Kind::Object)
            for (size_t k = 0; k < args->names.size(); ++k)
                takeArgument(group, args->names[k], jsonText(args->items[k]));
        else
            for (size_t k = 0; k + 1 < args->items.size(); k += 2)
                takeArgument(group, jsonText(args->items[k]), jsonText(args->items[k + 1]));
    }
    for (size_t m = 0; m < object.names.size(); ++m) {
        const JsonValue &value = object.items[m];
        std::vector<double> *values = arrayOf(group, object.names[m]);
        if (!values)
            continue;
        if (value.kind != JsonValue::Kind::Array)
            group.readable = false;
        for (const JsonValue &item : value.items)
            takeNumber(group, *values, jsonText(item));
    }
    return group;
}

std::optional<std::vector<AthenaGroup>> jsonGroups(std::string_view text) {
    std::optional<JsonValue> root = ParseJson(text);
    if (!root || root->kind != JsonValue::Kind::Object)
        return std::nullopt;
    auto isGroup = [](const JsonValue *v) {
        return v && v->kind == JsonValue::Kind::Object && v->member("args");
    };
    std::vector<AthenaGroup> groups;
    if (const JsonValue *order = root->member("_____order")) {
        for (const JsonValue &name : order->items)
            if (const JsonValue *group = root->member(name.text); isGroup(group))
                groups.push_back(jsonGroup(name.text, *group));
    } else {
        for (size_t k = 0; k < root->names.size(); ++k)
            if (isGroup(&root->items[k]))
                groups.push_back(jsonGroup(root->names[k], root->items[k]));
    }
    if (groups.empty() && !root->member("_____order"))
        return std::nullopt;
    return groups;
}

} // namespace

bool IsMuGroup(const AthenaGroup &group) {
    return group.recordType == MuRecord && group.readable && !group.x.empty() &&
           group.x.size() == group.y.size();
}

bool LooksLikeAthenaText(std::string_view text) {
    text = withoutLeadingBlanks(text);
    return text.substr(0, ProjectHeader.size()) == ProjectHeader ||
           text.substr(0, 10) == "$old_group" || text.substr(0, 1) == "{";
}

std::optional<std::vector<AthenaGroup>> ParseAthenaText(std::string_view text) {
    if (!LooksLikeAthenaText(text))
        return std::nullopt;
    if (withoutLeadingBlanks(text).substr(0, 1) == "{")
        return jsonGroups(text);
    PerlText perl(text);
    std::vector<AthenaGroup> groups = perl.groups();
    if (!perl.sawGroup() &&
        withoutLeadingBlanks(text).substr(0, ProjectHeader.size()) != ProjectHeader)
        return std::nullopt;
    return groups;
}

std::optional<std::vector<AthenaGroup>> ReadAthenaProject(const std::string &path) {
    // A project is read to list its groups and again for the spectrum of each: the groups of the
    // last project read on this thread are kept as long as its file's bytes are the same.
    struct Kept {
        std::string path, bytes;
        std::optional<std::vector<AthenaGroup>> groups;
    };
    thread_local Kept kept;
    try {
        std::string bytes;
        if (!platform::ReadTextFile(path, bytes, LargestUnpackedText))
            return std::nullopt;
        if (kept.path == path && kept.bytes == bytes)
            return kept.groups;
        std::optional<std::string> text = Unpacked(bytes);
        std::optional<std::vector<AthenaGroup>> groups =
            text ? ParseAthenaText(*text) : std::nullopt;
        // Only projects of a usual size are kept, so that a huge one does not stay in memory.
        kept = {};
        if (bytes.size() <= KeptProjectBytes)
            kept = {path, std::move(bytes), groups};
        return groups;
    } catch (const std::bad_alloc &) {
        kept = {};
        return std::nullopt; // a project too large for the memory is none that can be read
    }
}

bool MayBeAthenaProject(const std::string &path) {
    // Non-blocking, so that a named pipe cannot hang the look.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    char start[64];
    ssize_t n = ::read(fd, start, sizeof start);
    ::close(fd);
    if (n <= 0)
        return false;
    std::string_view bytes(start, static_cast<size_t>(n));
    return IsGzip(bytes) || LooksLikeAthenaText(bytes);
}

} // namespace orven
