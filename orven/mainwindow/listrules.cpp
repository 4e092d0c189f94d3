/*
 * Holds the decisions behind the list commands as plain functions that need no window. They judge
 * and change spectra directly, and ReadReplacement combines them: it builds a separate spectrum,
 * sets it up, forces the FEFF settings where needed and only then reads the file. The caller has
 * to test the result with TooShort before using it.
 */
#include "listrules.h"

#include "lfn/paths.h"
#include "spectra/dropfiles.h"
#include "spectra/numbers.h"

#include <algorithm>
#include <cstdlib>

namespace orven::mainwindow {
namespace {

constexpr int16_t UnknownType = 100;

// Switches a setting off while its size keeps the kind chosen: 2 becomes -2, and -2 stays -2, so
// repeating it does no harm.
int16_t negative(int16_t v) {
    return static_cast<int16_t>(-std::abs(v));
}

} // namespace

bool TooShort(const Spectrum &s) {
    // LastIndex counts from zero: 5 means six points and passes, 4 means five and is too short.
    return s.LastIndex < FewestPoints - 1;
}

std::optional<int> SpectrumNumberIn(const std::string &text, int count) {
    std::optional<long> number = ParseInteger(text);
    // The range is checked on the long value, before the conversion to int could cut anything off.
    if (!number || *number < 1 || *number > count)
        return std::nullopt;
    return static_cast<int>(*number);
}

void RemoveSpectra(SpectrumList &spectra, const RemoveChoice &choice, int currentNumber) {
    switch (choice.kind) {
    case RemoveChoice::Current:
        if (currentNumber >= 1 && currentNumber <= spectra.count())
            spectra.remove(currentNumber - 1);
        return;
    case RemoveChoice::All:
        spectra.clear();
        return;
    case RemoveChoice::Range:
        // Going downwards keeps the remaining numbers valid. For the range 2 to 9 of 4 spectra,
        // numbers 4, 3 and 2 are removed and number 1 stays.
        for (int number = std::min(choice.second, spectra.count());
             number >= std::max(choice.first, 1); --number)
            spectra.remove(number - 1);
        return;
    }
}

void ForceFeffSettings(Spectrum &s) {
    SpectrumParams &p = s.Params;
    p.WhereEnergy = negative(p.WhereEnergy);
    s.HasReference = false;
    p.ConvDeconv = 0;
    p.Normalize = -1;
    p.muCorr = negative(p.muCorr);
    p.Transf2NewGrid = false;
    p.vis_preedge = false;
    p.vis_preedge_subtr = true;
    p.Background.fill(false);
    p.BaseLine = -1;
}

int16_t AddedFileType(int16_t recognised, int16_t chosen) {
    return recognised == EnergyMuType || recognised == UnknownType ? chosen : recognised;
}

std::unique_ptr<Spectrum> ReadReplacement(AppState &app, const Spectrum &current,
                                          const std::string &path, int16_t type, int16_t modeTF,
                                          ReaderHost &host) {
    auto s = CreateSpectrum(path, SpectrumKind::Full, &current, LongForm(FullPathOf(path)));
    s->FileType = type;
    s->Params.ModeTF = modeTF;
    // The replacement keeps what the user set up beside the parameters: the column of a
    // separate-column format and the extra point of a manual correction.
    s->SeparateColumn = current.SeparateColumn;
    s->isManualCorrection = current.isManualCorrection;
    s->ExtraPointX = current.ExtraPointX;
    s->ExtraPointY = current.ExtraPointY;
    if (type == FeffXmuType)
        ForceFeffSettings(*s);
    ReadSpectrum(ReadContextOf(app, host), *s);
    return s;
}

} // namespace orven::mainwindow
