/*
 * Converts the graph window's rectangle to and from four numbers in a settings text, checking each
 * number on its own so that one bad value does not discard the others.
 */
#include "graphplacement.h"

#include <charconv>
#include <optional>
#include <sstream>
#include <vector>

namespace orven::graph {
namespace {

constexpr size_t MaxTextLength = 30;

// The whole word must be a number: "12px" stops before the end, and an empty or overflowing word
// gives an error. The limit itself is allowed.
std::optional<int> valueWithin(const std::string &word, int limit) {
    int v = 0;
    const char *end = word.data() + word.size();
    auto [at, error] = std::from_chars(word.data(), end, v);
    if (error != std::errc() || at != end || v < 0 || v > limit)
        return std::nullopt;
    return v;
}

} // namespace

std::string defaultGraphPosition(const ScreenEdges &main, int screenWidth) {
    return graphPositionText(
        {main.right, main.top, screenWidth - main.right, main.bottom - main.top});
}

WindowBox parseGraphPosition(const std::string &text, const ScreenEdges &main, int screenWidth,
                             int screenHeight) {
    // The text is cut before it is split, so a number crossing the 30th character is read
    // shortened.
    std::istringstream words(text.substr(0, MaxTextLength));
    std::vector<std::string> parts;
    for (std::string word; parts.size() < 4 && words >> word;)
        parts.push_back(word);
    // Missing words become empty ones, which valueWithin rejects, so they take their fallbacks.
    parts.resize(4);
    return {valueWithin(parts[0], screenWidth).value_or(main.right),
            valueWithin(parts[1], screenHeight).value_or(main.top),
            valueWithin(parts[2], screenWidth).value_or(screenWidth - main.right),
            valueWithin(parts[3], screenHeight).value_or(main.bottom - main.top)};
}

std::string graphPositionText(const WindowBox &box) {
    return std::to_string(box.x) + " " + std::to_string(box.y) + " " + std::to_string(box.width) +
           " " + std::to_string(box.height);
}

} // namespace orven::graph
