// What the "Add special spectrum" dialog may define: the kind of special spectrum and the
// spectra it is formed from, checked before it is taken, so that a definition that could never
// be formed is refused in the dialog rather than at every later recalculation.
#pragma once

#include "processing/special.h"
#include "spectra/spectrum.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orven::mainwindow {

/// A special spectrum as the dialog shows it.
struct SpecialDefinition {
    SpecialKind kind = SpecialAverage;
    /// An average or rms over the spectra first … second rather than over all.
    bool overRange = false;
    int first = 1, second = 2; ///< the range, or the difference first minus second
    bool operator==(const SpecialDefinition &) const = default;
};

/// The definition a special spectrum has.
SpecialDefinition DefinitionOf(const Spectrum &s);

/// The spectra a special spectrum at list position `self` (1-based; the list count + 1 for a new
/// one) may be formed from.
struct SpecialSources {
    int self = 0;
    /// The highest number it may name: the spectra before a special spectrum at the end of the
    /// list, else every spectrum.
    int highest = 0;
    std::vector<bool> ordinary; ///< per spectrum from 1: read from a file, not special
};
SpecialSources SourcesFor(const SpectrumList &spectra, int self);

/// Why the definition cannot be formed: a number outside 1 … highest, a difference that names
/// the spectrum itself, a range that runs backwards, or an average or rms without a spectrum
/// read from a file among its sources. Nothing when it can be formed.
std::optional<std::string> SpecialProblem(const SpecialDefinition &d,
                                          const SpecialSources &sources);

} // namespace orven::mainwindow
