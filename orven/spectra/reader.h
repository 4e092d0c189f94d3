// Reading a spectrum's data file: FEFF xmu.dat, E,mu, E,i0,i1 and the user formats of
// formats.ini. The reader asks its questions and shows its messages through a ReaderHost, which
// the main window implements with its dialogs and tests and the batch tool without them.
#pragma once

#include "spectra/spectrum.h"

#include "dataread.h"
#include "dataread/file_types.h"
#include "platform/window.h"

#include <string>
#include <string_view>
#include <vector>

namespace orven {

/// The buttons of the "Wrong data" question, by their numbers.
enum class WrongDataAnswer {
    SkipPoint = 1,    ///< "Skip this point"
    SkipSpectrum = 2, ///< "Skip this spectrum", also when the question is closed
    SetEndHere = 3    ///< "Set the spectrum end here"
};

class ReaderHost {
public:
    virtual ~ReaderHost() = default;
    /// The window that owns the reader's message boxes and questions (nullptr: none).
    virtual Window owner() { return nullptr; }
    /// Asks what to do with a row whose currents cannot be used; `message` names the currents
    /// and the energy.
    virtual WrongDataAnswer askWrongData(const std::string &message) = 0;
    /// The busy cursor: on while a file is read, off again at the end.
    virtual void setBusy(bool) {}
};

/// A host that nobody sits at: every question gets the same answer, and the questions are kept
/// so that the caller can report them.
class FixedAnswerHost : public ReaderHost {
public:
    explicit FixedAnswerHost(WrongDataAnswer answer, Window owner = nullptr)
        : m_answer(answer), m_owner(owner) {}
    Window owner() override { return m_owner; }
    WrongDataAnswer askWrongData(const std::string &message) override;
    const std::vector<std::string> &questions() const { return m_questions; }

private:
    WrongDataAnswer m_answer;
    Window m_owner;
    std::vector<std::string> m_questions;
};

/// What a reading needs besides the spectrum.
struct ReadContext {
    std::string settingsPath; ///< [FEFF] `UniqueFEFF xmu.dat word`
    std::string formatsPath;  ///< the user formats
    UserFormat &format;       ///< CurrentFormat, overwritten by every user-format reading
    ReaderHost &host;
};

/// File types read as spectra.
constexpr int16_t EnergyMuType = 102;
constexpr int16_t FeffXmuType = 104;
constexpr int16_t CurrentsType = 107;
constexpr int16_t FirstUserFormatType = 112;
constexpr int16_t LastUserFormatType = 161;
constexpr int16_t XdiType = dataread::TypeXdi;
constexpr int16_t LabelledType = dataread::TypeLabelled;
constexpr int16_t AthenaType = dataread::TypeAthenaProject;

/// The `Format` that a reading of the built-in types beyond the original three leaves.
constexpr const char *XdiFormat = "XDI";
constexpr const char *LabelledFormat = "Labelled columns";
constexpr const char *AthenaFormat = "Athena project";

/// The built-in type whose readings leave `format` in `Format` ("Edge", "XDI", …); 0 for a
/// format that is none of them.
int16_t BuiltInTypeOfFormat(std::string_view format);

/// The first and last column letter of a format that loads its i1 columns as separate spectra.
struct ColumnRange {
    char first, last;
};
ColumnRange SeparateColumnRange(const UserFormat &format);

/// Every run of spaces becomes one TAB, then every run of commas becomes one TAB.
std::string SplitLineToTabs(std::string_view line);

/// Fills `s` from its data file by its FileType, Format, SeparateColumn and ModeTF: the curves,
/// LastIndex, Description (with the columns used), Format, HeaderText, HasReference,
/// HasCurrents, the index range and the automatic pre- and post-edge ranges. Energies in keV
/// become eV. For a SPEC file's scans and an Athena project's groups, SeparateColumn is the
/// letter of the scan's or group's place in the file ('0': the first that can be read); a file
/// whose data are measured only in the other mode than ModeTF sets ModeTF to theirs. A file that
/// cannot be read leaves a two-point placeholder (1000 and 2000 eV) after its message. Files of
/// more than 4001 points are refused.
void ReadSpectrum(const ReadContext &context, Spectrum &s);

} // namespace orven
