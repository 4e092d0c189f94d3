#include "spectra/dropfiles.h"

#include "lfn/paths.h"
#include "shell/libraries.h"
#include "spectra/datalines.h"

#include "platform/profile.h"

namespace orven {
namespace {

constexpr int16_t EnergyMuType = 102;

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

void load(AppState &app, std::unique_ptr<Spectrum> s, LoadingHost &host) {
    Spectrum &added = *s;
    app.Spectra.append(std::move(s));
    app.CurrentSpectrum = &added;
    added.Params.ModeTF = app.DefaultSpectrum->Params.ModeTF;
    ReadSpectrum(ReadContextOf(app, host.readerHost()), added);
    host.markChanged();
    host.recalculate(added, true);
}

} // namespace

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
    return TypeSetOf({102, 104, 107}, 112, 200);
}

DataType DetermineDataType(AppState &app, const std::string &path, const TypeSet &allowed) {
    DataType result;
    auto determine = Lib()._DETERMINETYPE;
    if (!determine)
        return result;
    UserFormat &format = currentFormat(app);
    bool twoColumns = determine(allowed.data(), path.c_str(), app.SettingsPath.c_str(),
                                app.FormatsPath.c_str(), &result.type, &format, 1, 0) != 0;
    if (twoColumns)
        result.type = EnergyMuType;
    if (result.type >= 112 && result.type <= 161 && format.SeparateColumns) {
        result.separateColumns = true;
        result.columns = SeparateColumnRange(format);
    }
    return result;
}

ReadContext ReadContextOf(AppState &app, ReaderHost &host) {
    return {app.SettingsPath, app.FormatsPath, currentFormat(app), host};
}

std::unique_ptr<Spectrum> NewSpectrumFor(AppState &app, const std::string &name, int16_t type) {
    return newSpectrum(app, name, LongForm(FullPathOf(name)), type);
}

std::vector<std::unique_ptr<Spectrum>> SpectraForFile(AppState &app, const std::string &file) {
    std::vector<std::unique_ptr<Spectrum>> spectra;
    const std::string fullPath = LongForm(FullPathOf(file));
    DataType t = DetermineDataType(app, fullPath, SpectrumTypes());
    if (!t.separateColumns) {
        spectra.push_back(newSpectrum(app, file, fullPath, t.type));
        return spectra;
    }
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
    platform::WriteProfileString(app.SettingsPath, "Directories", "Load",
                                 LongForm(FullPathOf(files.front())));
    host.leaveEmptyState();
    for (const std::string &file : files)
        for (std::unique_ptr<Spectrum> &s : SpectraForFile(app, file))
            load(app, std::move(s), host);
    host.refreshAfterLoading();
}

} // namespace orven
