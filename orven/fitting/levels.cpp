#include "fitting/levels.h"

#include "spectra/numbers.h"

#include <algorithm>

namespace orven {
namespace {

// Just above the points where the step changes, so that going down from 0.99 or 0.999 takes
// the coarser step that led up to them (0.99 → 0.98, 0.999 → 0.998).
constexpr double DownMargin = 1e-7;

double stepUp(double level) {
    if (level < 0.99)
        return 0.01;
    if (level < 0.999)
        return 0.001;
    return 0.0001;
}

double stepDown(double level) {
    if (level < 0.99 + DownMargin)
        return 0.01;
    if (level < 0.999 + DownMargin)
        return 0.001;
    return 0.0001;
}

} // namespace

std::optional<double> SteppedLevel(std::string_view editText, bool up) {
    const std::optional<double> read = ParseReal(editText);
    if (!read)
        return std::nullopt;
    // Far-off numbers are brought near the range first: they end at its bounds all the same, and
    // a 32-bit real could not hold them.
    const double level = static_cast<float>(std::clamp(*read, -1.0, 2.0));
    const double stepped = up ? level + stepUp(level) : level - stepDown(level);
    return std::clamp(stepped, 0.0, MaximumLevel);
}

std::string LevelText(double level) {
    std::string text = FixedText(level, 4);
    if (text.find('.') != std::string::npos)
        text.erase(text.find_last_not_of('0') + 1);
    return text;
}

} // namespace orven
