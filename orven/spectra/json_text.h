// JSON texts read as data: objects, arrays, strings, numbers, true, false and null.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orven {

struct JsonValue {
    enum class Kind { Null, Boolean, Number, String, Array, Object } kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;               ///< a string's characters (UTF-8)
    std::vector<JsonValue> items;   ///< an array's items, or an object's values
    std::vector<std::string> names; ///< an object's names, one per value, in their order

    /// The value of the first member of an object named `name`, or nullptr.
    const JsonValue *member(std::string_view name) const;
};

/// Arrays and objects nested deeper than this are refused, so that no text can exhaust the
/// stack.
constexpr int DeepestJsonNesting = 64;

/// The value of a JSON text (blanks around it allowed), or nothing when the text is not one.
std::optional<JsonValue> ParseJson(std::string_view text);

} // namespace orven
