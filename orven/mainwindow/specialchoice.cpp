/*
 * Describes how a special spectrum is formed, lists what it may be formed from, and checks one
 * against the other. SpecialProblem returns the message for the first rule broken, or nothing when
 * the definition holds. It expects sources built as SourcesFor does, with one `ordinary` entry for
 * each spectrum in list order.
 */
#include "specialchoice.h"

namespace orven::mainwindow {

SpecialDefinition DefinitionOf(const Spectrum &s) {
    SpecialDefinition d;
    d.kind = static_cast<SpecialKind>(s.FileType);
    d.overRange = s.FileType != SpecialDifference && SpecialOverRange(s);
    // The two arguments are taken over only where they have a meaning; otherwise `first` and
    // `second` keep their defaults.
    if (s.FileType == SpecialDifference || d.overRange) {
        d.first = s.SpecialArg1;
        d.second = s.SpecialArg2;
    }
    return d;
}

SpecialSources SourcesFor(const SpectrumList &spectra, int self) {
    SpecialSources sources;
    sources.self = self;
    const int count = spectra.count();
    // A spectrum at the end of the list is left out of the allowed numbers: as number 5 of 5 it
    // gives 4, as number 3 of 5 it gives 5.
    sources.highest = self == count ? count - 1 : count;
    for (int i = 0; i < count; ++i)
        sources.ordinary.push_back(!spectra.at(i).IsSpecial);
    return sources;
}

std::optional<std::string> SpecialProblem(const SpecialDefinition &d,
                                          const SpecialSources &sources) {
    const bool numbered = d.kind == SpecialDifference || d.overRange;
    // This check must come first, since the numbers serve as indexes into `ordinary` below.
    if (numbered) {
        for (int number : {d.first, d.second})
            if (number < 1 || number > sources.highest)
                return sources.highest < 1
                           ? std::string("There is no spectrum to form it from")
                           : "Spectrum numbers run from 1 to " + std::to_string(sources.highest);
    }
    if (d.kind == SpecialDifference) {
        if (d.first == sources.self || d.second == sources.self)
            return std::string("A difference cannot be formed from the spectrum itself");
        return std::nullopt;
    }
    if (d.overRange && d.first > d.second)
        return std::string("The first number of the range must not exceed the second");
    // Without a range the whole list is searched.
    const int from = d.overRange ? d.first : 1;
    const int to = d.overRange ? d.second : static_cast<int>(sources.ordinary.size());
    // One ordinary spectrum is enough: for the range 2 to 4 the entries 1 to 3 are tried until one
    // is set.
    for (int number = from; number <= to; ++number)
        if (sources.ordinary[static_cast<size_t>(number - 1)])
            return std::nullopt;
    return std::string(d.kind == SpecialRms ? "An rms spectrum" : "An average") +
           " needs a spectrum read from a file among its spectra";
}

} // namespace orven::mainwindow
