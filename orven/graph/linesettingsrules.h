// The rules of the "Line Settings" dialog apart from its widgets: how scroll actions change a
// colour component, how the arrows change the width and which style an entry selects. The
// dialog writes into the style it is given while it runs; callers give a copy and take it back
// only on OK.
#pragma once

#include "spectra/linespec.h"

#include <optional>
#include <string_view>

namespace graph {

enum class ColourComponent { Red, Green, Blue };

/// A scroll bar's actions: a step or a page to either side, either end, or the thumb moved.
enum class ScrollStep { StepLeft, StepRight, PageLeft, PageRight, ToLeftEnd, ToRightEnd, Thumb };

class LineSettingsRules {
public:
    explicit LineSettingsRules(orven::LineSpec &style) : m_style(style) {}

    /// Applies `step` to `component` (`thumb` is the thumb's position for ScrollStep::Thumb) and
    /// returns the new value, 0 to 255.
    int scroll(ColourComponent component, ScrollStep step, int thumb = 0);
    /// The width after an arrow (up adds 1, down takes 1 away, never below 1) when `text`
    /// holds an integer; nothing changes otherwise.
    std::optional<int> stepWidth(std::string_view text, bool up);
    /// A width typed into the edit counts when it is an integer of at least 1.
    void takeWidth(std::string_view text);
    /// The style of combo-box entry `index` (0 "Solid", 1 "Dots").
    void selectStyle(int index) { m_style.style = static_cast<int16_t>(index); }

    int component(ColourComponent component) const;
    const orven::LineSpec &style() const { return m_style; }

private:
    uint8_t &componentRef(ColourComponent component);
    orven::LineSpec &m_style;
};

} // namespace graph
