#include "column_names.h"

#include <cstring>
#include <string>

namespace dataread {

namespace {

// The formula letter of column n (1 ... 52): "A" ... "Z", then "a" ... "z".
char columnLetter(int n) {
    return static_cast<char>(n <= 26 ? 64 + n : 70 + n);
}

} // namespace

void ReplaceColumnNames(char *formula) {
    // Longer numbers go first, so that Col12 becomes L before Col1 could match its start.
    for (int n = 52; n >= 1; --n) {
        std::string name = "Col" + std::to_string(n);
        while (char *found = std::strstr(formula, name.c_str())) {
            *found = columnLetter(n);
            std::memmove(found + 1, found + name.size(), std::strlen(found + name.size()) + 1);
        }
    }
}

std::string WithColumnLetters(std::string_view text) {
    std::string copy(text);
    ReplaceColumnNames(copy.data());
    copy.resize(std::strlen(copy.c_str()));
    return copy;
}

} // namespace dataread
