// The rich-text labels of the main window's groups: the deconvolution statistics (530) and the
// pre-edge background title (540).
#pragma once

#include "richlabel.h"

namespace orven {
struct Spectrum;
}

namespace orven::graph {

/// "ln[p(α|d)]=… R=… lg[det(g)]=…" with the spectrum's deconvolution statistics in compact
/// scientific form of width 11, or a single blank while the spectrum has no convolution of its
/// deconvolution.
class DeconvolutionStatsLabel : public RichLabel {
    Q_OBJECT
public:
    explicit DeconvolutionStatsLabel(QWidget *parent = nullptr);
    /// Shows the statistics of `s` (none for null).
    void showStatistics(const Spectrum *s);
};

/// "pre-edge backgrnd μb: polynomial", the b a subscript.
class PreedgeBackgroundLabel : public RichLabel {
    Q_OBJECT
public:
    explicit PreedgeBackgroundLabel(QWidget *parent = nullptr);
};

} // namespace orven::graph
