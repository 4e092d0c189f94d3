// The texts behind the "?" buttons of the main window.
#pragma once

#include <optional>
#include <string>

namespace orven::mainwindow {

struct HelpText {
    std::string caption;
    std::string text; ///< lines separated by line breaks
};

/// The help of "?" button `id` (226, 277, 801, 802, 803, 804), or nothing.
std::optional<HelpText> HelpFor(int id);

} // namespace orven::mainwindow
