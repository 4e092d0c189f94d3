/*
 * Finds out what kind of data a file holds and makes the spectra for it. DetermineDataType tries
 * the Athena reader first and then the type library; its DataType goes to SpectraOfType, which
 * creates one unread spectrum per part, per separate column or per file. DropFiles runs this for
 * each dropped file and loads the results, while RecogniseDataFile can also let the user define a
 * format for an unknown file. The application's current format is shared by recognition and
 * reading, so a file's spectra are read before the next file is examined.
 */
#include "spectra/dropfiles.h"

#include "lfn/paths.h"
#include "shell/libraries.h"
#include "spectra/athena_project.h"
#include "spectra/datalines.h"
#include "spectra/filecheck.h"

#include "dataread/buffered_file.h"
#include "dataread/labelled_file.h"
#include "platform/messages.h"
#include "platform/profile.h"

namespace orven {
namespace {

constexpr int16_t UnknownType = 100;

UserFormat &currentFormat(AppState &app) {
    // The record lives in the application's buffer of exactly its size.
    return *reinterpret_cast<UserFormat *>(app.CurrentFormat.data());
}

std::unique_ptr<Spectrum> newSpectrum(AppState &app, const std::string &name,
                                      const std::string &fullPath, int16_t type) {
    auto s = CreateSpectrum(name, SpectrumKind::Full, app.DefaultSpectrum.get(), fullPath);
    s->FileType = type;
    return s;
}

// Needs app.DefaultSpectrum to be set. The spectrum joins the list and becomes the current one
// before it is read, and the recalculation comes last because it works on what was read.
void load(AppState &app, std::unique_ptr<Spectrum> s, LoadingHost &host) {
    // Taken before the move, after which `s` no longer holds the spectrum.
    Spectrum &added = *s;
    app.Spectra.append(std::move(s));
    app.CurrentSpectrum = &added;
    added.Params.ModeTF = app.DefaultSpectrum->Params.ModeTF;
    ReadSpectrum(ReadContextOf(app, host.readerHost()), added);
    host.markChanged();
    host.recalculate(added, true);
}

bool inSet(const TypeSet &set, int code) {
    // Eight codes share a byte: code 107 is bit 3 of byte 13. The range test keeps the index
    // within 0 to 31.
    return code >= 0 && code < 256 && (set[static_cast<size_t>(code / 8)] >> (code % 8) & 1) != 0;
}

// The groups of a project: the mu(E) groups as parts, the others as skipped.
void athenaParts(const std::vector<AthenaGroup> &groups, DataType &t) {
    // The letter gives the group's place among all groups, not among the mu(E) ones: mu, chi, mu
    // yields parts 'A' and 'C'. Groups from index MostParts on are skipped even when they hold
    // mu(E).
    for (size_t k = 0; k < groups.size(); ++k) {
        const AthenaGroup &g = groups[k];
        const std::string name = g.label.empty() ? g.name : g.label;
        if (k >= MostParts)
            t.skipped.push_back(name + " (after the " + std::to_string(MostParts) + "th group)");
        else if (IsMuGroup(g))
            t.parts.push_back(ColumnLetter(static_cast<int>(k + 1)));
        else
            t.skipped.push_back(name + " (" + (g.readable ? g.recordType : "unreadable") + ")");
    }
}

// The blocks of a labelled file that can be read, when there are several.
void labelledParts(const std::string &path, DataType &t) {
    dataread::BufferedFile file(path.c_str());
    DataLines whole(file);
    dataread::BlockFinder finder;
    std::string_view line;
    // The finder sees the whole file before finish() returns the blocks.
    while (whole.next(line))
        finder.line(line);
    std::vector<dataread::DataBlock> blocks = finder.finish();
    std::vector<char> parts;
    // As with Athena groups, a block that is passed over still uses up its letter.
    for (size_t k = 0; k < blocks.size() && k < MostParts; ++k)
        if (blocks[k].certain())
            parts.push_back(ColumnLetter(static_cast<int>(k + 1)));
    // With a single readable block `parts` stays empty, so SpectraOfType makes one ordinary
    // spectrum without a letter.
    if (parts.size() > 1)
        t.parts = std::move(parts);
}

} // namespace

// Builds the bit set that inSet reads, with both ends of the range included. Codes outside 0 to
// 255 are ignored, and a range whose first code is above its last adds nothing.
TypeSet TypeSetOf(std::initializer_list<int> codes, int rangeFirst, int rangeLast) {
    TypeSet set{};
    auto add = [&set](int code) {
        if (code >= 0 && code < 256)
            set[static_cast<size_t>(code / 8)] |= static_cast<uint8_t>(1u << (code % 8));
    };
    for (int code : codes)
        add(code);
    for (int code = rangeFirst; code <= rangeLast; ++code)
        add(code);
    return set;
}

TypeSet SpectrumTypes() {
    return TypeSetOf({EnergyMuType, FeffXmuType, CurrentsType, XdiType, LabelledType, AthenaType},
                     FirstUserFormatType, 200);
}

DataType DetermineDataType(AppState &app, const std::string &path, const TypeSet &allowed) {
    DataType result;
    if (inSet(allowed, AthenaType) && MayBeAthenaProject(path)) {
        // A file that only begins like a project gives no groups here and goes on to the type
        // library.
        if (std::optional<std::vector<AthenaGroup>> groups = ReadAthenaProject(path)) {
            result.type = AthenaType;
            athenaParts(*groups, result);
            return result;
        }
    }
    // Without the library's function the result keeps its default values.
    auto determine = Lib()._DETERMINETYPE;
    if (!determine)
        return result;
    // A reference into the application's buffer, not a copy: whatever the library writes there is
    // what ReadContextOf later hands to the reader. Determining another file's type in between can
    // therefore change how this one is read.
    UserFormat &format = currentFormat(app);
    // A nonzero return means two plain columns and overrides the type the call stored.
    bool twoColumns = determine(allowed.data(), path.c_str(), SettingsForTypeDetermination(app),
                                app.FormatsPath.c_str(), &result.type, &format, 1, 0) != 0;
    if (twoColumns)
        result.type = EnergyMuType;
    if (result.type >= FirstUserFormatType && result.type <= LastUserFormatType &&
        format.SeparateColumns) {
        // The range is copied into the result, so SpectraOfType does not depend on the current
        // format.
        result.separateColumns = true;
        result.columns = SeparateColumnRange(format);
    }
    if (result.type == LabelledType)
        labelledParts(path, result);
    return result;
}

ReadContext ReadContextOf(AppState &app, ReaderHost &host) {
    return {app.SettingsPath, app.FormatsPath, currentFormat(app), host};
}

std::unique_ptr<Spectrum> NewSpectrumFor(AppState &app, const std::string &name, int16_t type) {
    return newSpectrum(app, name, LongForm(FullPathOf(name)), type);
}

// Returns the first result unchanged when the type is known, when the user declines, or when
// `define` yields nothing.
DataType RecogniseDataFile(AppState &app, const std::string &path, Window owner,
                           const std::string &caption, const FormatDefiner &define) {
    DataType t = DetermineDataType(app, path, SpectrumTypes());
    if (t.type != UnknownType)
        return t;
    const std::string unknown = UnknownTypeText(path);
    // Only a file that can be read is worth a format; a define of nothing leaves the message.
    if (unknown != UnknownFormatText || !define) {
        platform::MessageBox(owner, unknown, caption, platform::Icon::Exclamation);
        return t;
    }
    if (platform::MessageBox(owner, unknown + DefineFormatQuestion, caption,
                             platform::Icon::Exclamation,
                             platform::Buttons::YesNo) != platform::Answer::Yes)
        return t;
    std::optional<DefinedType> defined = define(path);
    if (!defined)
        return t;
    // Stored in the defaults, from which load() copies it into spectra loaded afterwards.
    app.DefaultSpectrum->Params.ModeTF = defined->modeTF;
    // A format that knows the file by its header reads it as every later file of the layout.
    t = DetermineDataType(app, path, SpectrumTypes());
    // The user's definition wins over a different finding. Starting from a fresh DataType drops
    // any parts or columns that belonged to the other type.
    if (t.type != defined->type) {
        t = DataType();
        t.type = defined->type;
    }
    return t;
}

std::vector<std::unique_ptr<Spectrum>> SpectraForFile(AppState &app, const std::string &file,
                                                      Window owner) {
    return SpectraOfType(
        app, file, DetermineDataType(app, LongForm(FullPathOf(file)), SpectrumTypes()), owner);
}

std::vector<std::unique_ptr<Spectrum>> SpectraOfType(AppState &app, const std::string &file,
                                                     const DataType &t, Window owner) {
    std::vector<std::unique_ptr<Spectrum>> spectra;
    const std::string fullPath = LongForm(FullPathOf(file));
    // Shown before any spectrum is made, and once per file however many groups are skipped.
    if (!t.skipped.empty()) {
        std::string text = "These groups of the project hold no mu(E) spectrum and are skipped:";
        for (const std::string &group : t.skipped)
            text += "\n" + group;
        platform::MessageBox(owner, text, FileNameOf(fullPath), platform::Icon::Exclamation);
    }
    // The type is tested as well because a project without mu(E) groups has no parts; it must give
    // an empty list, not fall through to a spectrum for the whole file.
    if (!t.parts.empty() || t.type == AthenaType) {
        for (char part : t.parts) {
            auto s = newSpectrum(app, file, fullPath, t.type);
            s->SeparateColumn = part;
            spectra.push_back(std::move(s));
        }
        return spectra;
    }
    if (!t.separateColumns) {
        spectra.push_back(newSpectrum(app, file, fullPath, t.type));
        return spectra;
    }
    // Both ends are included: columns 'C' to 'E' give n = 3, 4, 5 and three spectra of the same
    // file, told apart by their letter.
    for (int n = ColumnNumber(t.columns.first); n <= ColumnNumber(t.columns.last); ++n) {
        auto s = newSpectrum(app, file, fullPath, t.type);
        s->SeparateColumn = ColumnLetter(n);
        spectra.push_back(std::move(s));
    }
    return spectra;
}

void DropFiles(AppState &app, const std::vector<std::string> &files, LoadingHost &host) {
    if (files.empty())
        return;
    // Only the first file's path is remembered, and an empty drop leaves the setting as it was.
    platform::WriteProfileString(app.SettingsPath, "Directories", "Load",
                                 LongForm(FullPathOf(files.front())));
    host.leaveEmptyState();
    // Each file is recognised and fully loaded before the next is looked at, which keeps the
    // current format matched to the spectra being read. The display is refreshed once, after the
    // last file.
    for (const std::string &file : files)
        for (std::unique_ptr<Spectrum> &s : SpectraForFile(app, file, host.readerHost().owner()))
            load(app, std::move(s), host);
    host.refreshAfterLoading();
}

} // namespace orven
