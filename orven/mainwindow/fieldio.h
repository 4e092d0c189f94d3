// Reading numbers from the main window's edits and writing texts and numbers into its controls.
// The writers leave a control alone when it already shows the text, so repeated refreshes do not
// flicker.
#pragma once

#include "mainview.h"

#include <cstdint>
#include <optional>
#include <string>

namespace orven::mainwindow {

/// The number in edit `id`; nothing when it is empty or not a number.
std::optional<double> ReadReal(const MainView &view, int id);
/// The 16-bit integer in edit `id`; nothing when it is empty, not an integer or out of range.
std::optional<int16_t> ReadInteger(const MainView &view, int id);

/// Sets the text of `id` unless it shows `text` already.
void WriteText(MainView &view, int id, const std::string &text);
void WriteInteger(MainView &view, int id, long value);
/// With `decimals` ≥ 0 in fixed notation; with a negative count d in scientific notation in a
/// field of |d| characters, compacted.
void WriteReal(MainView &view, int id, double value, int decimals);

} // namespace orven::mainwindow
