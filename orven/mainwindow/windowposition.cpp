/*
 * Turns the stored text of a window position into coordinates that lie within the screen.
 */
#include "windowposition.h"

#include "spectra/numbers.h"

namespace orven::mainwindow {
namespace {

constexpr size_t MaxLength = 31;

int coordinate(const std::string &text, int limit) {
    std::optional<long> value = ParseInteger(text);
    // The limit itself is still accepted.
    return value && *value >= 0 && *value <= limit ? static_cast<int>(*value) : 0;
}

} // namespace

WindowPosition ParseWindowPosition(const std::string &text, int screenWidth, int screenHeight) {
    // Cut before the search, so a blank beyond the limit does not count.
    const std::string kept = text.substr(0, MaxLength);
    const size_t blank = kept.find(' ');
    if (blank == std::string::npos)
        return {};
    // Each part is judged alone: "100 -5" gives x 100 and y 0.
    return {coordinate(kept.substr(0, blank), screenWidth),
            coordinate(kept.substr(blank + 1), screenHeight)};
}

} // namespace orven::mainwindow
