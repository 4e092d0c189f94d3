#include "user_format.h"

#include "column_names.h"
#include "dataread/decimal.h"
#include "formula_library.h"
#include "thread_cache.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace dataread {
namespace {

// Walks the fields of a format string.
class Fields {
public:
    explicit Fields(std::string_view text) : m_text(text) {}

    /// The text up to the next separator, which is passed; nothing when there is none.
    std::optional<std::string_view> next() {
        size_t end = m_text.find(FieldSeparator, m_pos);
        if (end == std::string_view::npos)
            return std::nullopt;
        std::string_view field = m_text.substr(m_pos, end - m_pos);
        m_pos = end + 1;
        return field;
    }
    /// A field of exactly one character.
    std::optional<char> character() {
        if (m_pos + 1 >= m_text.size() || m_text[m_pos + 1] != FieldSeparator)
            return std::nullopt;
        char c = m_text[m_pos];
        m_pos += 2;
        return c;
    }
    /// Everything after the last separator passed.
    std::string_view rest() const { return m_text.substr(m_pos); }

private:
    std::string_view m_text;
    size_t m_pos = 0;
};

void copyText(char *target, size_t capacity, std::string_view text) {
    size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(target, text.data(), n);
    target[n] = 0;
}

void copyFormulaText(unsigned char *target, std::string_view text) {
    target[0] = static_cast<unsigned char>(text.size());
    std::memcpy(target + 1, text.data(), text.size());
}

std::optional<int> digit(std::optional<char> c) {
    if (!c || *c < '0' || *c > '9')
        return std::nullopt;
    return *c - '0';
}

bool number(std::optional<std::string_view> field, double fallback, double &value) {
    if (!field)
        return false;
    if (field->empty()) {
        value = fallback;
        return true;
    }
    return ParseDecimal(*field, value);
}

bool isColumnLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// "_" and the first and last column letter of a range that holds at least one column; the
// spectra of such a format are made one per letter from the first to the last.
bool isColumnRange(std::string_view letters) {
    return letters.size() == 3 && letters[0] == '_' && isColumnLetter(letters[1]) &&
           isColumnLetter(letters[2]) && letters[1] <= letters[2];
}

bool compile(std::string_view text, unsigned char *compiled) {
    return CompileFormula(std::string(text).c_str(), compiled);
}

bool parseFields(std::string_view text, UserFormat &r) {
    if (text == "none" || text.size() > LongestFormat)
        return false;
    Fields fields(text);
    if (!fields.next()) // the name, which the record does not keep
        return false;

    // Any digit: 1, 2 and 3 name the kinds of header, the others mean that there is none.
    std::optional<int> kind = digit(fields.character());
    if (!kind)
        return false;
    r.HeaderKind = static_cast<uint8_t>(*kind);

    auto header = fields.next();
    if (!header)
        return false;
    copyText(r.HeaderParam, sizeof r.HeaderParam, *header);

    auto words = fields.next();
    if (!words)
        return false;
    size_t joint = words->find("AND");
    copyText(r.UniqueWord1, sizeof r.UniqueWord1, words->substr(0, joint));
    if (joint != std::string_view::npos)
        copyText(r.UniqueWord2, sizeof r.UniqueWord2, words->substr(joint + 3));

    auto energy = fields.next();
    if (!energy)
        return false;
    copyText(r.EnergyText, sizeof r.EnergyText, *energy);
    std::string energyLetters = WithColumnLetters(*energy);
    if (*energy == "rel") {
        copyText(r.EnergyText, sizeof r.EnergyText, "A");
        r.EnergyKind = 2;
        copyFormulaText(r.EnergyFormula, energyLetters);
    } else {
        r.EnergyKind = *energy == "k" ? 1 : 0;
        if (!compile(energyLetters, r.EnergyFormula))
            return false;
    }

    std::optional<char> unit = fields.character();
    if (!unit)
        return false;
    r.EnergyPower = *unit == '3' ? 3 : 0;
    std::optional<int> formatDigit = digit(fields.character());
    if (!formatDigit)
        return false;
    r.FormatDigit = static_cast<uint8_t>(*formatDigit);

    double value = 0;
    if (!number(fields.next(), 13000.0, value))
        return false;
    r.ExtraValue1 = value;
    if (!number(fields.next(), 4.17e-06, value))
        return false;
    r.ExtraValue2 = value;
    auto extra = fields.next();
    if (!extra)
        return false;
    std::string_view extraText = extra->empty() ? std::string_view("s*i") : *extra;
    copyText(r.ExtraText, sizeof r.ExtraText, extraText);
    if (!compile(extraText, r.ExtraFormula))
        return false;
    if (!number(fields.next(), 3.13895, value))
        return false;
    r.ExtraValue3 = value;

    auto i0 = fields.next();
    if (!i0)
        return false;
    copyText(r.I0Text, sizeof r.I0Text, *i0);
    if (!compile(WithColumnLetters(*i0), r.I0Formula))
        return false;

    auto i1 = fields.next();
    if (!i1)
        return false;
    copyText(r.I1Text, sizeof r.I1Text, *i1);
    std::string i1Letters = WithColumnLetters(*i1);
    r.SeparateColumns = !i1Letters.empty() && i1Letters[0] == '_';
    if (r.SeparateColumns) {
        if (!isColumnRange(i1Letters))
            return false;
        copyFormulaText(r.I1Formula, i1Letters);
    } else if (!compile(i1Letters, r.I1Formula)) {
        return false;
    }

    std::string_view reference = fields.rest();
    if (!reference.empty()) {
        copyText(r.RefText, sizeof r.RefText, reference);
        if (!compile(WithColumnLetters(reference), r.RefFormula))
            return false;
    }
    return true;
}

} // namespace

bool ParseUserFormat(const char *format, UserFormat &record) {
    // Parsing compiles up to five formulas, and type recognition parses every format of the
    // formats file for every data file it examines: what a string parsed into is kept. Only
    // successes are kept, so a failure still leaves the record as far as it was parsed.
    constexpr size_t KeptFormats = 64;
    static ThreadCache<std::unordered_map<std::string, UserFormat>> cache;
    std::memset(&record, 0, sizeof record);
    if (!format)
        return false;
    const std::string text(format);
    auto *kept = cache.get();
    if (!kept)
        return parseFields(text, record);
    if (auto found = kept->find(text); found != kept->end()) {
        record = found->second;
        return true;
    }
    if (!parseFields(text, record))
        return false;
    if (kept->size() == KeptFormats)
        kept->clear();
    kept->emplace(text, record);
    return true;
}

} // namespace dataread
