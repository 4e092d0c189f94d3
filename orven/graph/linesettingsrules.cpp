/*
 * Applies scroll steps, arrow clicks and typed widths to the style passed in by reference. Colour
 * changes are computed in int and clamped to 0 to 255. Widths pass through integerOf and then
 * widthOf, so what is stored is a whole number from 1 to the int16_t maximum.
 */
#include "linesettingsrules.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace graph {
namespace {

constexpr int PageStep = 16;
constexpr int MaxComponent = 255;

// Strips blanks at both ends, then requires the whole rest to be one number: " 12 " gives 12,
// while "12px", "+5", an empty text and a number too large for long give nothing.
std::optional<long> integerOf(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

int16_t widthOf(long value) {
    // Clamped before the cast, so 40000 becomes 32767 instead of wrapping to a negative width.
    return static_cast<int16_t>(std::clamp<long>(value, 1, std::numeric_limits<int16_t>::max()));
}

} // namespace

uint8_t &LineSettingsRules::componentRef(ColourComponent component) {
    switch (component) {
    case ColourComponent::Red:
        return m_style.red;
    case ColourComponent::Green:
        return m_style.green;
    case ColourComponent::Blue:
        break;
    }
    return m_style.blue;
}

int LineSettingsRules::component(ColourComponent component) const {
    // The cast only reuses the component switch; nothing is written here.
    return const_cast<LineSettingsRules *>(this)->componentRef(component);
}

int LineSettingsRules::scroll(ColourComponent component, ScrollStep step, int thumb) {
    uint8_t &value = componentRef(component);
    // An int has room for the overshoot: 250 plus a page is 266 and ends at 255, where uint8_t
    // would wrap to 10.
    int v = value;
    switch (step) {
    case ScrollStep::StepLeft:
        v -= 1;
        break;
    case ScrollStep::StepRight:
        v += 1;
        break;
    case ScrollStep::PageLeft:
        v -= PageStep;
        break;
    case ScrollStep::PageRight:
        v += PageStep;
        break;
    case ScrollStep::ToLeftEnd:
        v = 0;
        break;
    case ScrollStep::ToRightEnd:
        v = MaxComponent;
        break;
    case ScrollStep::Thumb:
        v = thumb;
        break;
    }
    value = static_cast<uint8_t>(std::clamp(v, 0, MaxComponent));
    return value;
}

std::optional<int> LineSettingsRules::stepWidth(std::string_view text, bool up) {
    std::optional<long> width = integerOf(text);
    if (!width)
        return std::nullopt;
    // Counts from the text, not from the stored width: a typed 7 steps up to 8, and 1 stepped down
    // stays 1.
    m_style.width = widthOf(*width + (up ? 1 : -1));
    return m_style.width;
}

void LineSettingsRules::takeWidth(std::string_view text) {
    // Zero and negative numbers are ignored here, not raised to 1 as stepWidth does.
    if (std::optional<long> width = integerOf(text); width && *width >= 1)
        m_style.width = widthOf(*width);
}

} // namespace graph
