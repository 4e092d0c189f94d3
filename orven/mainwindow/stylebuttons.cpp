/*
 * Keeps one table that ties each style button to a curve and a Y axis, and both the lookup by
 * identifier and the refresh of the captions walk it, so a changed row reaches both.
 */
#include "stylebuttons.h"

#include "controlids.h"
#include "fieldio.h"

#include <algorithm>

namespace orven::mainwindow {

// The array's size is fixed by StyleCount: a surplus row does not compile, but a missing one would
// leave a zeroed entry at the end without an error.
const std::array<StyleButton, StyleCount> StyleButtons = {{
    {id::I0Style, Style::I0, AxisSide::Right},
    {id::I1Style, Style::I1, AxisSide::Left},
    {id::MuStyle, Style::Mu, AxisSide::Left},
    {id::PreedgeStyle, Style::Preedge, AxisSide::Left},
    {id::MuDerStyle, Style::MuDer, AxisSide::Right},
    {id::MuDer2Style, Style::MuDer2, AxisSide::Right},
    {id::RefStyle, Style::Ref, AxisSide::Left},
    {id::DerRefStyle, Style::DerRef, AxisSide::Right},
    {id::ConvOfDeconvStyle, Style::MuConvOfDeconv, AxisSide::Left},
    {id::CorrectionStyle, Style::Corr, AxisSide::Right},
    {id::BaseLineStyle, Style::Base, AxisSide::Left},
    {id::FitStyle, Style::Fit, AxisSide::Left},
    {id::FitDerStyle, Style::FitDer, AxisSide::Right},
    {id::FitDer2Style, Style::FitDer2, AxisSide::Right},
    {id::PCAStyle, Style::PCA, AxisSide::Left},
}};

std::optional<StyleButton> StyleButtonOf(int id) {
    // The first match wins, so identifiers must stay unique in the table.
    auto it = std::find_if(StyleButtons.begin(), StyleButtons.end(),
                           [id](const StyleButton &b) { return b.id == id; });
    if (it == StyleButtons.end())
        return std::nullopt;
    // The caller gets a copy of the row.
    return *it;
}

void ShowStyleCaptions(MainView &view, const SpectrumParams &p) {
    for (const StyleButton &b : StyleButtons)
        WriteText(view, b.id, CaptionForm(p.style(b.curve), b.side));
}

} // namespace orven::mainwindow
