// Where the graph window opens: the text of [Positions] Graph, read with the main window's
// rectangle as the fallback for each value, and the text written back when the window closes.
#pragma once

#include <string>

namespace orven::graph {

/// A window rectangle on the screen by its edges; right and bottom lie just outside it.
struct ScreenEdges {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct WindowBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const WindowBox &) const = default;
};

/// The text read when the key is missing: right of the main window, as high as it, reaching the
/// screen's right edge ("right top screenWidth−right bottom−top").
std::string defaultGraphPosition(const ScreenEdges &main, int screenWidth);

/// The blank-separated X, Y, W and H of `text` (at most 30 characters of it). Each value that is
/// missing, no integer, negative or beyond the screen's width (X, W) or height (Y, H) is replaced:
/// X by the main window's right edge, Y by its top, W by screenWidth − right, H by its height.
WindowBox parseGraphPosition(const std::string &text, const ScreenEdges &main, int screenWidth,
                             int screenHeight);

/// "x y width height" in decimal.
std::string graphPositionText(const WindowBox &box);

} // namespace orven::graph
