// Probability levels as their edits show them and as their arrows step them: by 0.01 below
// 0.99, by 0.001 up to 0.999 and by 0.0001 above, so that a level can be brought close to 1.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orven {

/// The highest level an arrow gives.
constexpr double MaximumLevel = 0.9999;

/// The level after one arrow step (`up` or down) from the level in `editText`, read as a 32-bit
/// real; nothing when the text is not a number. The result stays within 0 … MaximumLevel.
std::optional<double> SteppedLevel(std::string_view editText, bool up);

/// A level as its edit shows it: four decimals with the trailing "0" characters removed.
std::string LevelText(double level);

} // namespace orven
