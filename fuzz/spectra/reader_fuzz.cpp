// Arbitrary bytes as a data file through the type recognition and ReadSpectrum. Layout of an
// input: one byte of switches (bits 0-1: the type, recognised or 102, 107, 112; bit 2: FEFF
// instead; bit 3: fluorescence; bits 4-5: the "Wrong data" answer; bit 6: a separate column),
// then a format string up to a zero byte, written as Format1 of formats.ini, then the file.
// Whatever the bytes, the spectrum must come out whole: its points in ascending energies
// within the curves, its ranges on its points.
#include "support.h"

#include "shell/startup.h"
#include "spectra/dropfiles.h"
#include "spectra/reader.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace orven;

namespace {

const fuzzing::Scratch &scratch() {
    static const fuzzing::Scratch files("fuzz-reader");
    return files;
}

bool onPoints(int index, int lastIndex) {
    return index >= 0 && index <= lastIndex;
}

// The spectrum is whole: points within the curves in ascending energies, ranges on them.
void check(const Spectrum &s) {
    int last = s.LastIndex;
    if (last < 0 || last > MaxPointIndex)
        __builtin_trap();
    for (int i = 1; i <= last; ++i)
        if (!((*s.EnergyRaw)[i - 1] < (*s.EnergyRaw)[i]))
            __builtin_trap();
    const SpectrumParams &p = s.Params;
    for (int index : {p.RangeFirst, p.RangeLast, p.PreedgeFirst, p.PreedgeLast, p.PostedgeFirst,
                      p.PostedgeLast})
        if (!onPoints(index, last))
            __builtin_trap();
    if (p.RangeFirst > p.RangeLast || (s.HasReference && !(s.RefCurve && s.RefCurveDer)) ||
        s.HeaderText.size() > 32767)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzzing::PrepareCore();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const fuzzing::Scratch &files = scratch();
    uint8_t switches = data[0];
    std::string_view rest(reinterpret_cast<const char *>(data + 1), size - 1);
    size_t zero = rest.find('\0');
    std::string format(rest.substr(0, zero == std::string_view::npos ? 0 : zero));
    std::string_view file = zero == std::string_view::npos ? rest : rest.substr(zero + 1);
    for (char &c : format)
        if (c == '\r' || c == '\n')
            c = ' ';

    AppState app;
    app.SettingsPath = files.path("orven.ini");
    app.FormatsPath = files.write("formats.ini", "[Formats]\r\nFormat1=" + format + "\r\n");
    app.DefaultSpectrum = CreateSpectrum("none", SpectrumKind::ParametersOnly, nullptr, "none");
    std::string path = files.write("data.dat", file);

    const int16_t chosen[] = {0, 102, 107, 112};
    int16_t type = switches & 4 ? 104 : chosen[switches & 3];
    if (type == 0)
        type = DetermineDataType(app, path, SpectrumTypes()).type;
    auto s = NewSpectrumFor(app, path, type);
    s->Params.ModeTF = switches & 8 ? 2 : 1;
    s->SeparateColumn = switches & 64 ? 'B' : '0';
    const WrongDataAnswer answers[] = {WrongDataAnswer::SkipPoint, WrongDataAnswer::SkipPoint,
                                       WrongDataAnswer::SkipSpectrum, WrongDataAnswer::SetEndHere};
    FixedAnswerHost host(answers[(switches >> 4) & 3]);
    ReadSpectrum(ReadContextOf(app, host), *s);
    check(*s);
    return 0;
}
