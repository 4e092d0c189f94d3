// Project files (*.orp): which data files are loaded, in which order and how each is read, every
// processing parameter and curve style of every spectrum, the principal-component settings, and
// a message shown when the project is opened. A project keeps no data: loading reads every
// spectrum again from its data file.
#pragma once

#include "fitting/host.h"
#include "pca/analysis.h"
#include "pca/settings.h"
#include "processing/host.h"
#include "shell/startup.h"
#include "spectra/dropfiles.h"
#include "spectra/projectkeys.h"
#include "spectra/spectrum.h"

#include "platform/window.h"

#include <optional>
#include <string>

namespace orven {

/// What a project keeps besides its spectra, and what loading one needs of the program.
struct ProjectState {
    bool onlyCurrentVisible = false; ///< [Spectra] `OnlyCurrSpVis`: only the current spectrum drawn
    PCASettings pca;                 ///< [PCA]
    KeptComponents kept; ///< the components a loaded project's analysis keeps; not saved
};

/// The bytes of the project file of `spectra` and `state`: [Spectra], one section per spectrum
/// with its keys in the order of the format, [PCA]; lines ended by CR LF. Nothing when a path or
/// text to store holds a line break, which would make lines of its own.
std::optional<std::string> ProjectText(const SpectrumList &spectra, const ProjectState &state);

/// Writes the project to `path` in one piece, so that a failed write leaves any old file as it
/// was, and stamps it with seconds 10. A failure shows "Cannot write the file <path>: <reason>"
/// (caption "Error", owned by `owner`) and gives false.
bool SaveProject(const std::string &path, const SpectrumList &spectra, const ProjectState &state,
                 Window owner);

/// What loading a project needs of the main window, besides what loading spectra needs.
class ProjectHost : public LoadingHost {
public:
    /// The message window of an earlier project is to be closed when it is open.
    virtual void closeProjectMessage() {}
    /// The spectra are about to be destroyed: every reference to them is to be dropped.
    virtual void forgetSpectra() {}
    /// Spectrum `number` (1-based) of the project is being read and processed.
    virtual void showLoadingNumber(int /*number*/) {}
    /// The fitting group's side of the window: it shows the R of the fits evaluated after
    /// loading and refreshes the group's controls.
    virtual FittingHost &fittingHost() { return m_fitting; }
    /// The principal-component settings of the project, and the result of their analysis (which
    /// has status Nothing when the project has them off): the check box, the text of "spectra to
    /// form the space" and the components menu are to follow them.
    virtual void showPrincipalComponents(const PCASettings &, const PCAResult &) {}
    /// The project held no spectrum that could be loaded: the window returns to its empty state
    /// (graph window closed, every control disabled except "Add" and "Project").
    virtual void enterEmptyState() {}
    /// Shows the project's message in a window of its own that stays open beside the main
    /// window.
    virtual void showProjectMessage(const ProjectMessage &) {}

private:
    FittingHost m_fitting;
};

/// A host that nobody sits at, for the batch tool and the tests: spectra are recalculated by the
/// processing chain without a window, the reader's questions skip their spectrum, and the
/// project's message is kept.
class UnattendedProjectHost : public ProjectHost {
public:
    explicit UnattendedProjectHost(SpectrumList &spectra) : m_spectra(spectra) {}
    void recalculate(Spectrum &s, bool redraw) override;
    void showProjectMessage(const ProjectMessage &message) override { m_message = message; }
    /// The message of the last project loaded, if it had one.
    const std::optional<ProjectMessage> &message() const { return m_message; }

private:
    SpectrumList &m_spectra;
    ProcessingHost m_processing;
    std::optional<ProjectMessage> m_message;
};

/// Replaces all spectra of `app` by those of the project at `path`. [Directories] `Project` of
/// the settings file becomes the project's path; unless the current spectrum is special its
/// parameters become the defaults. Each spectrum is made from its section: a special spectrum
/// from its `ModeTF`, an ordinary one from its data file, which is looked for at its stored path
/// and then, under the same name, beside the project (a project moved to another machine); a
/// data file found nowhere ("Cannot find the data file inside this project:") or of no known
/// type ("Unknown data file format") leaves its spectrum out. Every spectrum is then read and
/// recalculated in order, the fit of every spectrum with fitting on is evaluated once, the
/// principal components are computed when the project has them on, and the last spectrum
/// becomes current. `state` takes [Spectra] `OnlyCurrSpVis` and [PCA].
/// Spectra that `Count` names without a section in the file are skipped with one message that
/// says how many; a special spectrum of no known kind is left out after its message; values
/// outside their key's range take the key's default and are named in one message.
/// A project file that cannot be read changes nothing: it shows "Cannot find file" with its path
/// (or "Cannot read the file <path>: <reason>" when it is no regular file of a sane size) and
/// gives false.
bool LoadProject(AppState &app, const std::string &path, ProjectState &state, ProjectHost &host);

} // namespace orven
