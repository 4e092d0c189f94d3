#include "spectra/project.h"

#include "fitting/group.h"
#include "lfn/paths.h"
#include "processing/recalculate.h"
#include "processing/special.h"
#include "shell/libraries.h"
#include "spectra/filestamp.h"
#include "spectra/keyio.h"
#include "spectra/projectkeys.h"

#include "platform/messages.h"
#include "platform/profile.h"

#include <fstream>
#include <sstream>

namespace orven {
namespace {

std::string spectrumSection(int number) {
    return "Spectrum" + std::to_string(number);
}

// Each section is made in a profile of its own: a new file holds every key once, so joining the
// sections gives the file that writing key by key gives, in time proportional to its size.
template <class Write> std::string sectionText(const std::string &name, Write write) {
    platform::Profile section;
    KeyWriter keys(section, name);
    write(keys);
    return section.serialize();
}

constexpr int16_t UnknownType = 100;
constexpr int16_t EnergyMuType = 102;
constexpr int16_t FeffXmuType = 104;
constexpr int16_t CurrentsType = 107;
constexpr int16_t UserFormatType = 112;

void showError(Window owner, const std::string &text, const std::string &caption) {
    platform::MessageBox(owner, text, caption, platform::Icon::Exclamation);
}

std::optional<std::string> readProjectFile(const std::string &path) {
    if (FileAttributesOf(path) != AttributeNormal)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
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
    auto canRead = Lib()._CANREADUSERFORMAT;
    if (canRead && canRead(format.c_str(), &ReadContextOf(app, reader).format)) {
        s.Format = format;
        const std::string column = keys.text("Separate Column", "0", 25);
        if (!column.empty() && column.front() != '0')
            s.SeparateColumn = column.front();
        return UserFormatType;
    }
    s.Format = "none";
    return DetermineDataType(app, s.FullPath, SpectrumTypes()).type;
}

// The spectrum of one section, not yet read; nothing (after its message) when its data file
// cannot be found or is of no known type.
std::unique_ptr<Spectrum> spectrumOf(AppState &app, const KeyReader &keys,
                                     const std::string &projectDirectory, ReaderHost &reader) {
    const std::string file = keys.text("file", " ");
    if (file == "special") {
        auto s =
            CreateSpectrum("special", SpectrumKind::Special, app.DefaultSpectrum.get(), "special");
        const SpecialDefinition d = ParseSpecialMode(keys.text("ModeTF", "1"));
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
        showError(reader.owner(), "Unknown data file format", s->FileName);
        return nullptr;
    }
    s->Params.ModeTF = static_cast<int16_t>(keys.integer("ModeTF", 1));
    return s;
}

} // namespace

std::string ProjectText(const SpectrumList &spectra, const ProjectState &state) {
    std::string text = sectionText("Spectra", [&](KeyWriter &keys) {
        keys.integer("Count", spectra.count());
        keys.boolean("OnlyCurrSpVis", state.onlyCurrentVisible);
    });
    for (int i = 0; i < spectra.count(); ++i)
        text += sectionText(spectrumSection(i + 1), [&](KeyWriter &keys) {
            WriteSpectrumSection(keys, spectra.at(i), state.pca.isPCA);
        });
    text += sectionText("PCA", [&](KeyWriter &keys) {
        keys.integer("isPCA", state.pca.isPCA);
        if (state.pca.on())
            keys.text("PCASetString", state.pca.PCASetString);
    });
    return text;
}

bool SaveProject(const std::string &path, const SpectrumList &spectra, const ProjectState &state,
                 Window owner) {
    if (!platform::WriteFileAtomically(path, ProjectText(spectra, state))) {
        showError(owner, "Cannot write the file", "Error");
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
    const std::optional<std::string> bytes = readProjectFile(path);
    if (!bytes) {
        showError(reader.owner(), "Cannot find file \"" + path + "\"", "Error");
        return false;
    }
    const ProfileSections sections(platform::Profile::parse(*bytes));
    const std::string projectPath = LongForm(FullPathOf(path));

    host.closeProjectMessage();
    platform::WriteProfileString(app.SettingsPath, "Directories", "Project", projectPath);
    if (app.CurrentSpectrum && !app.CurrentSpectrum->IsSpecial)
        AdoptAsDefaults(*app.DefaultSpectrum, *app.CurrentSpectrum);
    host.leaveEmptyState();
    host.forgetSpectra();
    app.CurrentSpectrum = app.DefaultSpectrum.get();
    app.Spectra.clear();

    const KeyReader spectra(sections["Spectra"], "Spectra");
    const int count = spectra.integer("Count", 1);
    state.onlyCurrentVisible = spectra.boolean("OnlyCurrSpVis", false);
    const std::string projectDirectory = DirectoryOf(projectPath);
    for (int i = 1; i <= count; ++i) {
        const std::string section = spectrumSection(i);
        const platform::Profile &keys = sections[section];
        if (auto s = spectrumOf(app, KeyReader(keys, section), projectDirectory, reader)) {
            ReadSpectrumSection(keys, section, *s);
            app.Spectra.append(std::move(s));
        }
    }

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

    const KeyReader pca(sections["PCA"], "PCA");
    state.pca.isPCA = static_cast<int16_t>(pca.integer("isPCA", 0));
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
