/*
 * Parses a JSON text into a tree of values by recursive descent. One cursor, m_at, moves forward
 * through the text; parse looks at the next character and hands over to the routine for that kind
 * of value, and objects and arrays call parse again for their contents. Any failure returns false
 * up through all levels, so the cursor and the half-filled values need no restoring, and ParseJson
 * drops the tree.
 */
#include "spectra/json_text.h"

#include "dataread/decimal.h"

namespace orven {
namespace {

class JsonParser {
public:
    explicit JsonParser(std::string_view text) : m_text(text) {}

    // The top-level value must be followed by nothing but blanks: "1 2" is refused because the
    // cursor stops before the 2.
    bool document(JsonValue &value) {
        if (!parse(value, 0))
            return false;
        skipBlanks();
        return m_at == m_text.size();
    }

private:
    void skipBlanks() {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' ||
                                        m_text[m_at] == '\n' || m_text[m_at] == '\r'))
            ++m_at;
    }
    bool take(char c) {
        skipBlanks();
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    // Does not look at what follows the word. "truex" still fails, since the x is neither a comma,
    // a closing bracket nor the end of the text.
    bool word(std::string_view w) {
        if (m_text.substr(m_at, w.size()) != w)
            return false;
        m_at += w.size();
        return true;
    }

    bool parse(JsonValue &value, int depth) {
        skipBlanks();
        // The depth limit bounds the recursion, so deeply nested input is refused instead of
        // exhausting the stack. The test for the end also protects the character access below.
        if (m_at == m_text.size() || depth > DeepestJsonNesting)
            return false;
        switch (m_text[m_at]) {
        case '{':
            return object(value, depth);
        case '[':
            return array(value, depth);
        case '"':
            value.kind = JsonValue::Kind::String;
            return string(value.text);
        case 't':
            value.kind = JsonValue::Kind::Boolean;
            value.boolean = true;
            return word("true");
        case 'f':
            value.kind = JsonValue::Kind::Boolean;
            // Only the kind is set here, and nothing at all for null: both count on a freshly
            // constructed value.
            return word("false");
        case 'n':
            return word("null");
        default:
            return number(value);
        }
    }

    bool object(JsonValue &value, int depth) {
        value.kind = JsonValue::Kind::Object;
        ++m_at;
        if (take('}'))
            return true;
        do {
            // string() skips one character as the opening quote without checking it, so the blanks
            // must go first and the quote be tested here. The same test refuses a comma before the
            // closing brace.
            skipBlanks();
            std::string name;
            if (m_at == m_text.size() || m_text[m_at] != '"' || !string(name) || !take(':'))
                return false;
            // names and items grow together, so that index k in both means the same member;
            // member() relies on this.
            value.names.push_back(std::move(name));
            value.items.emplace_back();
            if (!parse(value.items.back(), depth + 1))
                return false;
        } while (take(','));
        return take('}');
    }

    bool array(JsonValue &value, int depth) {
        value.kind = JsonValue::Kind::Array;
        ++m_at;
        if (take(']'))
            return true;
        do {
            value.items.emplace_back();
            // The reference to the last item stays valid during the call, because the nested parse
            // appends only to that item's own lists. After a trailing comma, as in "[1,]", it
            // meets the bracket, finds no number and fails.
            if (!parse(value.items.back(), depth + 1))
                return false;
        } while (take(','));
        return take(']');
    }

    // Gathers the longest run of characters that can occur in a number and leaves the verdict on
    // its form to ParseDecimal. An empty run means that no value starts here, which is how unknown
    // characters are refused.
    bool number(JsonValue &value) {
        size_t start = m_at;
        while (m_at < m_text.size() &&
               std::string_view("+-.0123456789eE").find(m_text[m_at]) != std::string_view::npos)
            ++m_at;
        value.kind = JsonValue::Kind::Number;
        return m_at > start &&
               dataread::ParseDecimal(m_text.substr(start, m_at - start), value.number);
    }

    // The lead byte carries the top bits and each following byte six more. 0xE9 gives 0xC3 0xA9:
    // 0xE9 >> 6 is 3, and the low six bits are 0x29.
    static void appendUtf8(std::string &out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | code >> 6);
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | code >> 12);
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | code >> 18);
            out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    bool hex4(unsigned &code) {
        if (m_at + 4 > m_text.size())
            return false;
        code = 0;
        for (int k = 0; k < 4; ++k) {
            char c = m_text[m_at++];
            unsigned digit = c >= '0' && c <= '9'   ? static_cast<unsigned>(c - '0')
                             : c >= 'a' && c <= 'f' ? static_cast<unsigned>(c - 'a' + 10)
                             : c >= 'A' && c <= 'F' ? static_cast<unsigned>(c - 'A' + 10)
                                                    : 16u;
            // 16 marks a character that is no hex digit, as real digits end at 15.
            if (digit == 16)
                return false;
            code = code * 16 + digit;
        }
        return true;
    }

    // Expects the cursor on the opening quote and leaves it behind the closing one; a text that
    // ends first is a failure. Characters are appended to `out`, which is not cleared.
    bool string(std::string &out) {
        ++m_at; // the opening quote
        while (m_at < m_text.size()) {
            char c = m_text[m_at++];
            if (c == '"')
                return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_at == m_text.size())
                return false;
            char e = m_text[m_at++];
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out += e;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                unsigned code = 0;
                if (!hex4(code))
                    return false;
                // A pair of surrogates is one character.
                if (code >= 0xD800 && code < 0xDC00 && m_text.substr(m_at, 2) == "\\u") {
                    m_at += 2;
                    unsigned low = 0;
                    if (!hex4(low) || low < 0xDC00 || low >= 0xE000)
                        return false;
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                appendUtf8(out, code);
                break;
            }
            default:
                return false;
            }
        }
        return false;
    }

    std::string_view m_text;
    size_t m_at = 0;
};

} // namespace

// With duplicate names the first one wins. Values other than objects have no names and give a null
// pointer; a found pointer refers into this value's items and lasts no longer than they do.
const JsonValue *JsonValue::member(std::string_view name) const {
    for (size_t k = 0; k < names.size(); ++k)
        if (names[k] == name)
            return &items[k];
    return nullptr;
}

std::optional<JsonValue> ParseJson(std::string_view text) {
    JsonValue value;
    if (!JsonParser(text).document(value))
        return std::nullopt;
    return value;
}

} // namespace orven
