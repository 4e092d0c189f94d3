// Special spectra: the average, the rms deviation and the difference of other spectra.
#pragma once

#include "processing/host.h"
#include "spectra/spectrum.h"

#include <memory>

namespace orven {

/// The kinds of a special spectrum (its `FileType`).
enum SpecialKind : int16_t { SpecialAverage = 1, SpecialDifference = 2, SpecialRms = 3 };

/// Makes `s` a special spectrum of `kind`. A difference takes `first` minus `second`; an average
/// or rms runs over the spectra `first` … `second` when `overRange`, else over all spectra. The
/// numbers are 1-based and kept in `SpecialArg1`/`SpecialArg2`; an average or rms over all
/// spectra keeps 0 and 0 there. The base line starts switched off.
void DefineSpecial(Spectrum &s, SpecialKind kind, bool overRange, int16_t first, int16_t second);

/// Whether an average or rms runs over a range of spectra rather than over all.
bool SpecialOverRange(const Spectrum &s);

/// Brings every special spectrum of the list up to date, in list order. An average or rms that
/// cannot be formed shows its message and gets an empty range; so does a difference, without
/// message. A special spectrum whose inputs (its definition and settings, its place in the list,
/// the revisions of the spectra it reads) are those it was last formed from is left as it is:
/// forming it again would give the same curves. So bringing the specials up to date costs in
/// proportion to the spectra that changed, and a recalculation of every spectrum of a list in
/// turn (loading a project) grows linearly with the number of special spectra.
void Specials(SpectrumList &spectra, ProcessingHost &host);

} // namespace orven
