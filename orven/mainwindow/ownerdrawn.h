// The owner-drawn controls of the main window: the power toggles of the pre-edge background, the
// knot legend, the deconvolution statistics field with the progress display over it.
#pragma once

#include "progressdisplay.h"

#include "spectra/spectrum.h"

#include <array>

class QWidget;

namespace orven::mainwindow {

class ProgressOverlay;

class OwnerDrawnControls {
public:
    /// The controls of `form`.
    explicit OwnerDrawnControls(QWidget &form);

    /// Power k (−5 … 2) is shown on when flag k + 5 is set.
    void showPowers(const std::array<bool, 11> &background);
    void showKnotLegend(int baseLineWidth);
    void showStatistics(const Spectrum &s);
    void showProgress(const ProgressPicture &picture);
    int progressFieldWidth() const;

private:
    QWidget &m_form;
    QWidget *m_statistics = nullptr;
    ProgressOverlay *m_progress = nullptr;
};

} // namespace orven::mainwindow
