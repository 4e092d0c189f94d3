// Principal components of a set of spectra (the base): the eigen-decomposition of their Gram
// matrix over the common working range, the share of each component, the reconstruction of
// every base spectrum from the kept components and the target transformation of the current
// spectrum (its projection onto the space of the kept components). The results are the
// spectra's PCAorTarget curves.
#pragma once

#include "pca/settings.h"
#include "spectra/spectrum.h"

#include "platform/window.h"

#include <string>
#include <vector>

namespace orven {

enum class PCAStatus {
    Nothing, ///< switched off, no text, or an empty base: nothing changed, nothing said
    Refused, ///< a message was shown; no curve changed
    Done     ///< the components were computed and the curves set
};

struct PCAResult {
    PCAStatus status = PCAStatus::Nothing;
    /// Each component's share of the total in percent, component 1 (the largest) first.
    std::vector<double> shares;
};

/// Runs the analysis for the text of "spectra to form the space" (`text` becomes
/// `settings.PCASetString`; a parsed list is written back in its canonical form). `current` is
/// the 0-based index of the current spectrum, or −1. Messages are shown with caption "Error"
/// and owned by `owner`.
PCAResult RunPCA(PCASettings &settings, const std::string &text, const KeptComponents &kept,
                 SpectrumList &spectra, int current, Window owner);

/// One item of the components menu.
struct ComponentItem {
    int id;           ///< KeptComponents::MenuBase + component number
    std::string text; ///< "2: 13.4567"
    bool checked;     ///< the component is kept
};
/// The components menu for the shares of the last run.
std::vector<ComponentItem> ComponentMenu(const std::vector<double> &shares,
                                         const KeptComponents &kept);

/// The "?" button's explanation of the text (a box without icon).
void ShowBaseListHelp(Window owner);

} // namespace orven
