#include "spectra/project.h"

#include "fitting/group.h"
#include "lfn/paths.h"
#include "processing/recalculate.h"
#include "processing/special.h"
#include "shell/libraries.h"
#include "spectra/filecheck.h"
#include "spectra/filestamp.h"
#include "spectra/keyio.h"
#include "spectra/projectkeys.h"

#include "platform/messages.h"
#include "platform/profile.h"

#include <climits>

namespace orven {
namespace {

std::string spectrumSection(int number) {
    return "Spectrum" + std::to_string(number);
}

// Each section is made in a profile of its own: a new file holds every key once, so joining the
// sections gives the file that writing key by key gives, in time proportional to its size.
// Nothing when a value was refused.
template <class Write>
std::optional<std::string> sectionText(const std::string &name, Write write) {
    platform::Profile section;
    KeyWriter keys(section, name);
    write(keys);
    if (keys.refused())
        return std::nullopt;
    return section.serialize();
}

/// The kinds of special spectra (average, difference, rms).
constexpr int16_t FirstSpecialKind = 1, LastSpecialKind = 3;

constexpr int16_t UnknownType = 100;
constexpr int16_t EnergyMuType = 102;
constexpr int16_t FeffXmuType = 104;
constexpr int16_t CurrentsType = 107;
constexpr int16_t UserFormatType = 112;

void showError(Window owner, const std::string &text, const std::string &caption) {
    platform::MessageBox(owner, text, caption, platform::Icon::Exclamation);
}

// The bytes of the project file; nothing after the message saying why it cannot be read.
std::optional<std::string> readProjectFile(const std::string &path, Window owner) {
    std::string bytes;
    const platform::ReadResult read = platform::ReadTextFile(path, bytes);
    if (read)
        return bytes;
    showError(owner,
              read.status == platform::ReadStatus::Missing ? "Cannot find file \"" + path + "\""
                                                           : platform::CannotReadText(path, read),
              "Error");
    return std::nullopt;
}

bool isDataFile(const std::string &path) {
    return FileAttributesOf(ShortFormOf(path)) == AttributeNormal;
}

// The data file of a spectrum: its stored path or, when that names no file, the file of the
// same name beside the project. Nothing when neither exists.
std::optional<std::string> locateDataFile(const std::string &stored,
                                          const std::string &projectDirectory) {
    if (isDataFile(stored))
        return stored;
    const std::string name = FileNameOf(stored);
    if (name.empty() || projectDirectory.empty())
        return std::nullopt;
    const std::string beside =
        projectDirectory.back() == '/' ? projectDirectory + name : projectDirectory + "/" + name;
    if (isDataFile(beside))
        return beside;
    return std::nullopt;
}

// The type of a data file from the project's `Format`: a built-in format by its name, a user
// format that the formula module can read by the format string itself (so that formats.ini
// need not hold it), anything else by the file's contents.
int16_t typeFromFormat(AppState &app, Spectrum &s, const KeyReader &keys, ReaderHost &reader) {
    const std::string format = keys.text("Format", "none");
    if (format == "Edge" || format == "mu")
        return EnergyMuType;
    if (format == "FEFFxmu_dat")
        return FeffXmuType;
    if (format == "CurrentsGeneral")
        return CurrentsType;
    const auto takeSeparateColumn = [&keys, &s] {
        const std::string column = keys.text("Separate Column", "0", 25);
        if (!column.empty() && column.front() != '0')
            s.SeparateColumn = column.front();
    };
    // The types read by column names: the letter names the scan or group of the file.
    if (const int16_t type = BuiltInTypeOfFormat(format); type > UserFormatType) {
        s.Format = format;
        takeSeparateColumn();
        return type;
    }
    auto canRead = Lib()._CANREADUSERFORMAT;
    if (canRead && canRead(format.c_str(), &ReadContextOf(app, reader).format)) {
        s.Format = format;
        takeSeparateColumn();
        return UserFormatType;
    }
    s.Format = "none";
    return DetermineDataType(app, s.FullPath, SpectrumTypes()).type;
}

// The spectrum of one section, not yet read; nothing (after its message) when its data file
// cannot be found or is of no known type, or it is a special spectrum of no known kind.
std::unique_ptr<Spectrum> spectrumOf(AppState &app, const KeyReader &keys, int number,
                                     const std::string &projectDirectory, ReaderHost &reader) {
    const std::string file = keys.text("file", " ", PATH_MAX);
    if (file == "special") {
        const SpecialDefinition d = ParseSpecialMode(keys.text("ModeTF", "1"));
        if (d.kind < FirstSpecialKind || d.kind > LastSpecialKind) {
            showError(reader.owner(),
                      "Spectrum " + std::to_string(number) + " of the project is special of kind " +
                          std::to_string(d.kind) +
                          ", which is none of average (1), difference (2) and rms (3); it is "
                          "left out",
                      "Error");
            return nullptr;
        }
        auto s =
            CreateSpectrum("special", SpectrumKind::Special, app.DefaultSpectrum.get(), "special");
        DefineSpecial(*s, static_cast<SpecialKind>(d.kind), d.numbered, d.first, d.second);
        return s;
    }
    const std::optional<std::string> found = locateDataFile(file, projectDirectory);
    if (!found) {
        showError(reader.owner(), "Cannot find the data file inside this project:\n" + file,
                  "Error");
        return nullptr;
    }
    auto s = NewSpectrumFor(app, *found, UnknownType);
    s->FileType = typeFromFormat(app, *s, keys, reader);
    if (s->FileType == UnknownType) {
        showError(reader.owner(), UnknownTypeText(s->FullPath), s->FileName);
        return nullptr;
    }
    s->Params.ModeTF = static_cast<int16_t>(keys.integer("ModeTF", 1));
    return s;
}

// Appends `part` to `text`; false (and `text` left as it is) when there is none.
bool append(std::string &text, const std::optional<std::string> &part) {
    if (part)
        text += *part;
    return part.has_value();
}

// The spectra that [Spectra] `Count` names but the file holds no section for are left out; one
// message says how many.
void reportMissingSections(int missing, int count, const std::string &path, Window owner) {
    if (missing == 0)
        return;
    showError(owner,
              path + ": " + std::to_string(missing) + " of the " + std::to_string(count) +
                  " spectra of the project have no section; they were skipped",
              "Error");
}

} // namespace

std::optional<std::string> ProjectText(const SpectrumList &spectra, const ProjectState &state) {
    std::string text;
    bool whole = append(text, sectionText("Spectra", [&](KeyWriter &keys) {
                            keys.integer("Count", spectra.count());
                            keys.boolean("OnlyCurrSpVis", state.onlyCurrentVisible);
                        }));
    for (int i = 0; whole && i < spectra.count(); ++i)
        whole = append(text, sectionText(spectrumSection(i + 1), [&](KeyWriter &keys) {
                           WriteSpectrumSection(keys, spectra.at(i), state.pca.isPCA);
                       }));
    whole = whole && append(text, sectionText("PCA", [&](KeyWriter &keys) {
                                keys.integer("isPCA", state.pca.isPCA);
                                if (state.pca.on())
                                    keys.text("PCASetString", state.pca.PCASetString);
                            }));
    if (!whole)
        return std::nullopt;
    return text;
}

bool SaveProject(const std::string &path, const SpectrumList &spectra, const ProjectState &state,
                 Window owner) {
    const std::optional<std::string> text = ProjectText(spectra, state);
    const platform::WriteResult written =
        text ? platform::WriteFileAtomically(path, *text)
             : platform::WriteResult{false, "a path or text of the project holds a line break"};
    if (!written) {
        showError(owner, platform::CannotWriteText(path, written), "Error");
        return false;
    }
    StampFileTime(path);
    return true;
}

void UnattendedProjectHost::recalculate(Spectrum &s, bool redraw) {
    ProcessingContext context{m_spectra, m_processing};
    Recalculate(context, s, false, StageFull, redraw ? RedrawFull : RedrawNone);
}

bool LoadProject(AppState &app, const std::string &path, ProjectState &state, ProjectHost &host) {
    ReaderHost &reader = host.readerHost();
    const std::optional<std::string> bytes = readProjectFile(path, reader.owner());
    if (!bytes)
        return false;
    const ProfileSections sections(platform::Profile::parse(*bytes));
    const std::string projectPath = LongForm(FullPathOf(path));

    host.closeProjectMessage();
    if (!app.SettingsReadOnly)
        platform::WriteProfileString(app.SettingsPath, "Directories", "Project", projectPath);
    if (app.CurrentSpectrum && !app.CurrentSpectrum->IsSpecial)
        AdoptAsDefaults(*app.DefaultSpectrum, *app.CurrentSpectrum);
    host.leaveEmptyState();
    host.forgetSpectra();
    app.CurrentSpectrum = app.DefaultSpectrum.get();
    app.Spectra.clear();

    RangeReport outOfRange;
    const KeyReader spectra(sections["Spectra"], "Spectra", &outOfRange);
    const int count = spectra.integer("Count", 1);
    state.onlyCurrentVisible = spectra.boolean("OnlyCurrSpVis", false);
    const std::string projectDirectory = DirectoryOf(projectPath);
    int missing = 0;
    for (int i = 1; i <= count; ++i) {
        const std::string section = spectrumSection(i);
        if (!sections.contains(section)) {
            ++missing;
            continue;
        }
        const platform::Profile &keys = sections[section];
        if (auto s = spectrumOf(app, KeyReader(keys, section, &outOfRange), i, projectDirectory,
                                reader)) {
            ReadSpectrumSection(keys, section, *s, &outOfRange);
            app.Spectra.append(std::move(s));
        }
    }
    reportMissingSections(missing, count, path, reader.owner());

    const ReadContext context = ReadContextOf(app, reader);
    for (int i = 0; i < app.Spectra.count(); ++i) {
        Spectrum &s = app.Spectra.at(i);
        host.showLoadingNumber(i + 1);
        app.CurrentSpectrum = &s;
        if (!s.IsSpecial)
            ReadSpectrum(context, s);
        host.markChanged();
        host.recalculate(s, false);
    }

    // One evaluation of each fit as loaded (the group rebuilds its workspace every time).
    auto fitting = std::make_unique<FittingGroup>(app.Spectra, host.fittingHost());
    for (int i = 0; i < app.Spectra.count(); ++i) {
        Spectrum &s = app.Spectra.at(i);
        if (s.Params.Fitting <= 0)
            continue;
        fitting->setSpectrum(&s);
        fitting->evaluateOnce();
        host.fittingHost().refreshFitting();
    }

    const KeyReader pca(sections["PCA"], "PCA", &outOfRange);
    state.pca.isPCA = static_cast<int16_t>(pca.integer("isPCA", 0));
    if (!outOfRange.empty())
        showError(reader.owner(), outOfRange.text(path), "Error");
    PCAResult components;
    if (state.pca.on())
        components = RunPCA(state.pca, pca.text("PCASetString", "all"), state.kept, app.Spectra,
                            app.Spectra.count() - 1, reader.owner());
    host.showPrincipalComponents(state.pca, components);

    if (app.Spectra.count() > 0) {
        app.CurrentSpectrum = &app.Spectra.at(app.Spectra.count() - 1);
        host.refreshAfterLoading();
    } else {
        app.CurrentSpectrum = app.DefaultSpectrum.get();
        host.enterEmptyState();
    }
    if (auto message = ReadProjectMessage(sections["PopupMessage"]))
        host.showProjectMessage(*message);
    return true;
}

} // namespace orven
