// The owner-drawn controls of the main window: the power toggles of the pre-edge background, the
// knot legend, the "%" button of the fit parameter's step, the title of the pre-edge group and
// the deconvolution statistics field with the progress display over it. The form holds plain
// stand-ins for them, which are replaced by the real controls in their places.
#pragma once

#include "progressdisplay.h"

#include "spectra/spectrum.h"

#include <array>
#include <functional>
#include <vector>

struct GuiResources;
class QWidget;

namespace orven::graph {
class DeconvolutionStatsLabel;
class KnotLegend;
class PowerButton;
} // namespace orven::graph

namespace orven::mainwindow {

class ProgressOverlay;

class OwnerDrawnControls {
public:
    using CommandPoster = std::function<void(int id, int code)>;
    /// The controls of `form`, drawn with the fonts of `resources`; they report their clicks
    /// through `post`.
    OwnerDrawnControls(QWidget &form, const GuiResources &resources, CommandPoster post);
    ~OwnerDrawnControls();

    /// Power k (−5 … 2) is shown on when flag k + 5 is set. The buttons only show the flags:
    /// a click is the command of its identifier, which toggles the flag.
    void showPowers(const std::array<bool, 11> &background);
    void showKnotLegend(int baseLineWidth);
    void showStatistics(const Spectrum &s);
    void showProgress(const ProgressPicture &picture);
    int progressFieldWidth() const;

private:
    std::array<bool, 11> m_shownPowers{};
    orven::graph::KnotLegend *m_knotLegend = nullptr;
    orven::graph::DeconvolutionStatsLabel *m_statistics = nullptr;
    ProgressOverlay *m_progress = nullptr;
    std::vector<orven::graph::PowerButton *> m_powers;
};

} // namespace orven::mainwindow
