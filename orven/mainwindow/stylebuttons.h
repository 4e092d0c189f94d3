// The main window's style buttons: which curve's style each shows, against which Y axis.
#pragma once

#include "mainview.h"

#include "spectra/linespec.h"
#include "spectra/spectrum.h"

#include <array>
#include <optional>

namespace orven::mainwindow {

struct StyleButton {
    int id;
    Style curve;
    AxisSide side;
};

/// The fifteen style buttons, in the order the styles are stored.
extern const std::array<StyleButton, StyleCount> StyleButtons;

/// The style button with identifier `id`, if it is one.
std::optional<StyleButton> StyleButtonOf(int id);

/// Every style button's caption shows its curve's style in `p`.
void ShowStyleCaptions(MainView &view, const SpectrumParams &p);

} // namespace orven::mainwindow
