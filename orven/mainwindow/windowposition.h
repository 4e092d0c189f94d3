// Where the main window opens: [Positions] `DialogBox` of the settings file.
#pragma once

#include <string>

namespace orven::mainwindow {

struct WindowPosition {
    int x = 0, y = 0;
    bool operator==(const WindowPosition &) const = default;
};

/// "x y" (at most 31 characters are read): the text before the first blank is x, the rest y. A
/// part that is not an integer, is negative or lies beyond the screen's width (x) or height (y)
/// becomes 0; without a blank both are 0.
WindowPosition ParseWindowPosition(const std::string &text, int screenWidth, int screenHeight);

} // namespace orven::mainwindow
