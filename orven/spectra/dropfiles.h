// Loading data files as new spectra: files dropped on the main window, and the type
// recognition that the command line shares with it.
#pragma once

#include "shell/startup.h"
#include "spectra/reader.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace orven {

/// A user format defined for a file: its type and the mode its spectra are read in.
struct DefinedType {
    int16_t type = 0;
    int16_t modeTF = 1;
};

/// "Define a format" for the data file at `path`: the format the user stored, or nothing.
using FormatDefiner = std::function<std::optional<DefinedType>(const std::string &path)>;

/// What loading spectra needs of the main window.
class LoadingHost {
public:
    virtual ~LoadingHost() = default;
    /// Who answers the reader's questions and owns its messages. Without a window nobody is
    /// asked: a row with bad currents skips its spectrum.
    virtual ReaderHost &readerHost() { return m_unattended; }
    /// Spectra are about to be loaded: a window still in its empty state enables its controls.
    virtual void leaveEmptyState() {}
    /// The set of spectra has changed since it was last saved.
    virtual void markChanged() {}
    /// Processes `s` from its measured data (a full recalculation); with `redraw` the graph is
    /// redrawn whole.
    virtual void recalculate(Spectrum &, bool /*redraw*/) {}
    /// Brings the window's controls and graph up to date for the current spectrum, the last
    /// one loaded.
    virtual void refreshAfterLoading() {}
    /// Who lets the user define a format for a data file that no format knows (empty: nobody;
    /// the file is then left out with its message).
    virtual FormatDefiner formatDefiner() { return {}; }

private:
    FixedAnswerHost m_unattended{WrongDataAnswer::SkipSpectrum};
};

/// A set of file type codes for the type recognition: bit k of byte k / 8 for code k.
using TypeSet = std::array<uint8_t, 32>;
TypeSet TypeSetOf(std::initializer_list<int> codes, int rangeFirst = 0, int rangeLast = -1);
/// The types read as spectra: 102, 104, 107, the user formats 112 … 200, XDI (201), labelled
/// columns (202) and Athena projects (203).
TypeSet SpectrumTypes();

/// The recognised type of a file.
struct DataType {
    int16_t type = 100;
    /// A user format that loads its i1 columns as separate spectra, one per column.
    bool separateColumns = false;
    ColumnRange columns{};
    /// A file of several spectra (a SPEC file's scans, an Athena project's mu(E) groups): the
    /// letter of each one's place in the file, as its spectrum's SeparateColumn.
    std::vector<char> parts;
    /// The groups of an Athena project that are no spectra, each with its record type.
    std::vector<std::string> skipped;
};

/// The most spectra one file gives as parts: as many as there are letters.
constexpr size_t MostParts = 52;

/// The type of the file at `path` among `allowed`, filling the application's current format. A
/// plain two-column file is an E,mu file (102) whatever else was found. An Athena project
/// (type 203) is recognised first, when it is allowed; the scans of a labelled file (202) and
/// the groups of a project are listed in `parts` when there are more than one or, for a
/// project, always.
DataType DetermineDataType(AppState &app, const std::string &path, const TypeSet &allowed);

/// The reading context of the application: its settings, formats and current format.
ReadContext ReadContextOf(AppState &app, ReaderHost &host);

/// A new full spectrum for the file `name`, with the defaults' parameters, its full path and
/// the type; not yet read.
std::unique_ptr<Spectrum> NewSpectrumFor(AppState &app, const std::string &name, int16_t type);

/// The type of the data file at `path` among the spectrum types. For a file that no format
/// knows, "Unknown data file format" (its caption `caption`, owned by `owner`) asks whether to
/// define a format for it; `define` lets the user do so, and the file then reads with the new
/// format (the defaults take its mode). Type 100: the file is left out, its message shown.
DataType RecogniseDataFile(AppState &app, const std::string &path, Window owner,
                           const std::string &caption, const FormatDefiner &define);

/// The new spectra of a data file of type `t`: one spectrum, or one per column of a
/// separate-column format or per part of the file; not yet read. The groups of an Athena
/// project that are no spectra are named in one message (owned by `owner`).
std::vector<std::unique_ptr<Spectrum>> SpectraOfType(AppState &app, const std::string &file,
                                                     const DataType &t, Window owner = nullptr);

/// The new spectra of a data file as dropping makes them: its type recognised among the spectrum
/// types, one spectrum, or one per column of a separate-column format or per part of the file;
/// not yet read. The groups of an Athena project that are no spectra are named in one message
/// (owned by `owner`).
std::vector<std::unique_ptr<Spectrum>> SpectraForFile(AppState &app, const std::string &file,
                                                      Window owner = nullptr);

/// The files dropped on the main window: [Directories] `Load` := the first file's full path;
/// each file becomes one spectrum (or one per column of a separate-column format), appended,
/// made current, read and recalculated with a redraw; finally the window is brought up to date.
void DropFiles(AppState &app, const std::vector<std::string> &files, LoadingHost &host);

} // namespace orven
