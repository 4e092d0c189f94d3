// Project files (*.orp): which data files are loaded, in which order and how each is read, every
// processing parameter and curve style of every spectrum, the principal-component settings, and
// a message shown when the project is opened. A project keeps no data: loading reads every
// spectrum again from its data file.
#pragma once

#include "pca/settings.h"
#include "spectra/spectrum.h"

#include "platform/window.h"

#include <string>

namespace orven {

/// What a project keeps besides its spectra, and what loading one needs of the program.
struct ProjectState {
    bool onlyCurrentVisible = false; ///< [Spectra] `OnlyCurrSpVis`: only the current spectrum drawn
    PCASettings pca;                 ///< [PCA]
    KeptComponents kept; ///< the components a loaded project's analysis keeps; not saved
};

/// The bytes of the project file of `spectra` and `state`: [Spectra], one section per spectrum
/// with its keys in the order of the format, [PCA]; lines ended by CR LF.
std::string ProjectText(const SpectrumList &spectra, const ProjectState &state);

/// Writes the project to `path` in one piece, so that a failed write leaves any old file as it
/// was, and stamps it with seconds 10. A failure shows "Cannot write the file" (caption "Error",
/// owned by `owner`) and gives false.
bool SaveProject(const std::string &path, const SpectrumList &spectra, const ProjectState &state,
                 Window owner);

} // namespace orven
