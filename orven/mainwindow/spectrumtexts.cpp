/*
 * Builds the texts that name a spectrum, for the header line and for the menu, from the spectrum's
 * own fields. Both functions branch on IsSpecial: a special spectrum is worded by a shared helper
 * from its kind and its two arguments, an ordinary one by its file. The header asks that helper
 * for the full form, the menu for the short one.
 */
#include "spectrumtexts.h"

#include "controlids.h"

#include "lfn/paths.h"
#include "processing/special.h"
#include "spectra/numbers.h"

namespace orven::mainwindow {
namespace {

constexpr int16_t EMuFileType = 102;
constexpr int16_t FeffFileType = 104;
constexpr int16_t TransmissionMode = 1;
constexpr int MeanValueWidth = 13;

std::string numbers(const Spectrum &s, const char *joint) {
    return std::to_string(s.SpecialArg1) + joint + std::to_string(s.SpecialArg2);
}

// The description of a special spectrum; `full` names the range of an average or rms.
std::string specialText(const Spectrum &s, bool full) {
    // Only an average or rms looks at this flag; a difference names its two spectra in the short
    // form too.
    const bool range = full && SpecialOverRange(s);
    switch (s.FileType) {
    case SpecialDifference:
        return "difference between spectra " + numbers(s, " and ");
    case SpecialAverage:
        return range ? "averaging over spectra " + numbers(s, " through ")
                     : "averaging over all spectra";
    case SpecialRms:
        return range ? "rms spectrum for spectra " + numbers(s, " through ")
                     : "rms spectrum for all spectra";
    default:
        return {};
    }
}

// Column letters 'A' … 'Z' are the columns 1 … 26, 'a' … 'z' 27 … 52.
int columnNumber(char letter) {
    // 'C' gives 3 and 'c' gives 29.
    if (letter >= 'A' && letter <= 'Z')
        return letter - 'A' + 1;
    if (letter >= 'a' && letter <= 'z')
        return letter - 'a' + 27;
    // Zero stands for no separate column, which lets SpectrumMenu use the result directly as its
    // condition.
    return 0;
}

} // namespace

std::string HeaderLine(const Spectrum &s) {
    if (s.IsSpecial) {
        std::string text = specialText(s, true);
        // A difference ends after its two numbers, without a mean value.
        if (s.FileType == SpecialAverage || s.FileType == SpecialRms)
            text += "; its mean value = " + ScientificText(s.SpecialValue, MeanValueWidth);
        return text;
    }
    std::string text = LongFileNameOf(s.FileName) + "    " + s.Description;
    if (s.FileType != FeffFileType && s.FileType != EMuFileType)
        text += s.Params.ModeTF == TransmissionMode ? ",   tr. mode" : ",   fl. mode";
    return text;
}

std::vector<MenuItem> SpectrumMenu(const SpectrumList &spectra, const Spectrum *current) {
    std::vector<MenuItem> items;
    for (int k = 0; k < spectra.count(); ++k) {
        const Spectrum &s = spectra.at(k);
        std::string text = std::to_string(k + 1) + "  ";
        if (s.IsSpecial) {
            text += specialText(s, false);
        } else {
            text += s.FullPath;
            if (int column = columnNumber(s.SeparateColumn))
                text += ", column " + std::to_string(column);
        }
        MenuItem &item = items.emplace_back();
        // The command counts from 0 but the shown number from 1, so the third spectrum reads "3"
        // and carries FirstSpectrumItem + 2.
        item.command = id::FirstSpectrumItem + k;
        item.text = std::move(text);
        // Compared by address: `current` must point into this list, and a null pointer leaves
        // every item unchecked.
        item.checked = &s == current;
    }
    return items;
}

} // namespace orven::mainwindow
