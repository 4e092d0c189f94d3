// The keys of a project file's spectrum sections: what one spectrum's section holds, written in
// the order and under the conditions of the format and read back with every key's default and
// fallback, and the text forms of a special spectrum's definition and of a fit parameter.
#pragma once

#include "spectra/keyio.h"
#include "spectra/spectrum.h"

#include "platform/profile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orven {

/// What `ModeTF` says of a special spectrum: its kind and, when numbered, its two spectrum
/// numbers (a difference's two spectra, or the range of an average or rms).
struct SpecialDefinition {
    int16_t kind = 1;
    bool numbered = false;
    int16_t first = 0, second = 0;
    bool operator==(const SpecialDefinition &) const = default;
};

/// The `ModeTF` text of a special spectrum: its kind, and for a difference or an average or rms
/// over a range of spectra the kind, ";", the first number, ",", the second.
std::string SpecialModeText(const Spectrum &s);
/// Reads a special spectrum's `ModeTF`: a text without ";" and "," is the kind alone (not a
/// number: 1); otherwise the text up to ";" is the kind (not a number: 2), the text from there to
/// the next "," the first number (1) and the rest the second (2). A missing separator leaves the
/// parts after it empty, which is not a number.
SpecialDefinition ParseSpecialMode(std::string_view text);

/// A fit parameter as a project keeps it: the letter, value, step, step mode (0/1), the three
/// error figures and the referenced spectrum, separated by commas; the reals in scientific form
/// of width 25, compacted, so that a reloaded fit reproduces its curve.
std::string FitParameterText(const FitParameter &p);
/// Reads a fit parameter written with any number of digits: the letter is the first character,
/// and each comma-separated value that is not a number gives its fallback (value 1, step 1, step
/// mode 0, each error figure −1, referenced spectrum 0). The value counts as set.
FitParameter ParseFitParameter(std::string_view text);

/// Writes the keys of spectrum `s` into its section, in the order of the format, each under its
/// condition; `isPCA` is the program-wide principal-component switch.
void WriteSpectrumSection(KeyWriter &keys, const Spectrum &s, int16_t isPCA);

/// Reads every parameter key of a spectrum section into `s`, whatever the conditions they were
/// written under, with their defaults and fallbacks; formulas are compiled. With `Fitting` > 0
/// the fitting formula counts as accepted and the fit parameters replace any the spectrum had.
/// `ModeTF` is the caller's: it tells how the spectrum is made. Values out of their key's range
/// take the key's default and are noted in `report` when given.
void ReadSpectrumSection(const platform::Profile &project, const std::string &section, Spectrum &s,
                         RangeReport *report = nullptr);

/// The message a project shows when it is opened: its caption and its lines, each followed by
/// CR LF.
struct ProjectMessage {
    std::string caption;
    std::string text;
    bool operator==(const ProjectMessage &) const = default;
};
/// [PopupMessage]: nothing when `String0` is missing or "none" or `Strings` (default 1) is not
/// positive; otherwise the lines String1 … String<Strings> up to the first missing one, each with
/// its leading "*" characters turned into blanks.
std::optional<ProjectMessage> ReadProjectMessage(const platform::Profile &project);

} // namespace orven
