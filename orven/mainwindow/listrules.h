// The rules of the commands that change the spectrum list, apart from the window: which spectra
// "Remove spectra" takes, the settings forced on a FEFF xmu.dat file, the type an added file is
// read as, and the replacement of a spectrum's file by a reading that must succeed first.
#pragma once

#include "shell/startup.h"
#include "spectra/reader.h"
#include "spectra/spectrum.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace orven::mainwindow {

/// The fewest points a spectrum may have: fewer give "Too short spectrum".
constexpr int FewestPoints = 6;
constexpr const char *TooShortText = "Too short spectrum";

/// True when `s` has fewer than six points (a failed reading leaves two).
bool TooShort(const Spectrum &s);

/// What "Remove spectra" removes.
struct RemoveChoice {
    enum Kind { Current, All, Range } kind = Current;
    int first = 0, second = 0; ///< the range, 1-based
    bool operator==(const RemoveChoice &) const = default;
};

/// The spectrum number a field of the dialog holds: an integer from 1 to `count`.
std::optional<int> SpectrumNumberIn(const std::string &text, int count);

/// Removes the spectra of `choice`: the current one (number `currentNumber`), all, or a range
/// from its second number down to its first, so nothing when the second is smaller.
void RemoveSpectra(SpectrumList &spectra, const RemoveChoice &choice, int currentNumber);

/// The settings a FEFF xmu.dat spectrum is read with: calibration, correction, normalization,
/// new grid, pre-edge background and base line switched off, and no reference curve.
void ForceFeffSettings(Spectrum &s);

/// The type an added file is read as: the one recognised in it, except that a plain two-column
/// file, and a file of no recognised type, are read as the type chosen in the dialog.
int16_t AddedFileType(int16_t recognised, int16_t chosen);

/// A new spectrum for the file at `path` with the processing parameters of `current`, of `type`
/// and `modeTF` (forced settings for FEFF xmu.dat), read with `host`; the caller puts it in
/// place only when it is not TooShort.
std::unique_ptr<Spectrum> ReadReplacement(AppState &app, const Spectrum &current,
                                          const std::string &path, int16_t type, int16_t modeTF,
                                          ReaderHost &host);

} // namespace orven::mainwindow
