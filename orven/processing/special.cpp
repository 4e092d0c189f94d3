#include "processing/special.h"

#include "processing/derivatives.h"
#include "processing/limits.h"
#include "processing/span.h"

#include "platform/messages.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace orven {
namespace {

bool hasProcessedCurves(const Spectrum &s) {
    return s.Energy && s.Mu;
}

// A 1-based spectrum number that a special spectrum at list position `self` may refer to.
bool validNumber(const SpectrumList &spectra, int self, int number) {
    int limit = self == spectra.count() - 1 ? spectra.count() - 1 : spectra.count();
    return number >= 1 && number <= limit && hasProcessedCurves(spectra.at(number - 1));
}

void setEmptyRange(Spectrum &s) {
    SpectrumParams &p = s.Params;
    s.LastIndex = 0;
    p.RangeFirst = p.RangeLast = p.WorkFirst = p.WorkLast = 0;
}

void clearCurves(Spectrum &s) {
    for (Owned<Curve> *c : {&s.Energy, &s.Mu, &s.MuDer, &s.MuDer2}) {
        if (*c)
            (*c)->fill(0.0);
        else
            c->emplace(ZeroCurve());
    }
}

// The point-wise difference over the common index range; false when it cannot be formed.
bool difference(SpectrumList &spectra, int self) {
    Spectrum &s = spectra.at(self);
    if (!validNumber(spectra, self, s.SpecialArg1) || !validNumber(spectra, self, s.SpecialArg2))
        return false;
    const Spectrum &a = spectra.at(s.SpecialArg1 - 1), &b = spectra.at(s.SpecialArg2 - 1);
    int first = ClampIndex(std::max(a.Params.WorkFirst, b.Params.WorkFirst));
    int last = ClampIndex(std::min(a.Params.WorkLast, b.Params.WorkLast));
    for (int k = first; k <= last; ++k) {
        (*s.Energy)[k - first] = ((*a.Energy)[k] + (*b.Energy)[k]) / 2;
        (*s.Mu)[k - first] = (*a.Mu)[k] - (*b.Mu)[k];
    }
    s.LastIndex = static_cast<int16_t>(std::max(last - first, 0));
    return true;
}

// The ordinary spectra an average or rms runs over; empty when its numbers are invalid.
std::vector<const Spectrum *> sources(const SpectrumList &spectra, int self) {
    const Spectrum &s = spectra.at(self);
    int from = 1, to = spectra.count();
    if (SpecialOverRange(s)) {
        if (!validNumber(spectra, self, s.SpecialArg1) ||
            !validNumber(spectra, self, s.SpecialArg2))
            return {};
        from = s.SpecialArg1;
        to = s.SpecialArg2;
    }
    std::vector<const Spectrum *> result;
    for (int number = from; number <= to; ++number) {
        const Spectrum &source = spectra.at(number - 1);
        if (!source.IsSpecial && hasProcessedCurves(source))
            result.push_back(&source);
    }
    return result;
}

// The average or rms; false (after its message) when it cannot be formed.
bool averageOrRms(SpectrumList &spectra, int self, ProcessingHost &host) {
    Spectrum &s = spectra.at(self);
    bool rms = s.FileType == SpecialRms;
    std::vector<const Spectrum *> from = sources(spectra, self);
    if (from.empty()) {
        platform::MessageBox(host.window(),
                             rms ? "Cannot calculate rms spectrum"
                                 : "Cannot calculate average spectrum",
                             "Error", platform::Icon::Exclamation);
        return false;
    }
    int first = 0, last = MaxPointIndex;
    for (const Spectrum *source : from) {
        first = std::max<int>(first, source->Params.WorkFirst);
        last = std::min<int>(last, source->Params.WorkLast);
    }
    if (last < first) {
        platform::MessageBox(host.window(), "You should transform the spectra to the same grid",
                             "Error", platform::Icon::Exclamation);
        return false;
    }
    Curve &energy = *s.Energy, &mu = *s.Mu;
    double count = static_cast<double>(from.size());
    for (int k = first; k <= last; ++k) {
        double energySum = 0, muSum = 0;
        for (const Spectrum *source : from) {
            energySum += (*source->Energy)[k];
            muSum += (*source->Mu)[k];
        }
        energy[k - first] = energySum / count;
        mu[k - first] = muSum / count;
    }
    if (rms) {
        // The root of the plain sum of squares, not divided by the number of spectra.
        double total = 0;
        for (int k = first; k <= last; ++k) {
            double squares = 0;
            for (const Spectrum *source : from) {
                double deviation = (*source->Mu)[k] - mu[k - first];
                squares += deviation * deviation;
            }
            mu[k - first] = std::sqrt(squares);
            total += mu[k - first];
        }
        s.SpecialValue = total / (last - first + 1);
    }
    s.LastIndex = static_cast<int16_t>(last - first);
    return true;
}

void finishSpecial(Spectrum &s) {
    SpectrumParams &p = s.Params;
    SetEnergyLimits(s, p.EMinAuto ? std::nullopt : std::optional<double>(p.EMin),
                    p.EMaxAuto ? std::nullopt : std::optional<double>(p.EMax));
    p.WorkFirst = p.RangeFirst;
    p.WorkLast = p.RangeLast;
    IndexSpan work = Span(p.WorkFirst, p.WorkLast);
    CentralDifferences(*s.Energy, *s.Mu, *s.MuDer, work, DerivativeEnds::Zero);
    CentralDifferences(*s.Energy, *s.MuDer, *s.MuDer2, work, DerivativeEnds::Zero);
    SmoothPasses(*s.Energy, *s.MuDer, p.SmoothMuDer, work);
    SmoothPasses(*s.Energy, *s.MuDer2, p.SmoothMuDer, work);
}

// Everything a special spectrum is formed from, given to `put` one by one: the list's length and
// its own place (which numbers are valid), its definition and range settings, and each spectrum
// it may read with that spectrum's revision. Forming again from the same inputs gives the same
// curves, so a special spectrum is formed only when these change.
template <class Put> void forEachInput(const SpectrumList &spectra, int self, Put put) {
    const Spectrum &s = spectra.at(self);
    const SpectrumParams &p = s.Params;
    put(static_cast<uint64_t>(spectra.count()));
    put(static_cast<uint64_t>(self));
    put(s.Revision);
    put(static_cast<uint64_t>(static_cast<uint16_t>(s.FileType)) << 32 |
        static_cast<uint64_t>(static_cast<uint16_t>(s.SpecialArg1)) << 16 |
        static_cast<uint16_t>(s.SpecialArg2));
    put(static_cast<uint64_t>(p.EMinAuto) << 32 | static_cast<uint64_t>(p.EMaxAuto) << 16 |
        static_cast<uint16_t>(p.SmoothMuDer));
    put(std::bit_cast<uint64_t>(p.EMin));
    put(std::bit_cast<uint64_t>(p.EMax));
    const auto source = [&](int number) {
        if (number < 1 || number > spectra.count())
            return;
        const Spectrum &from = spectra.at(number - 1);
        put(reinterpret_cast<uintptr_t>(&from));
        put(from.Revision);
    };
    if (s.FileType == SpecialDifference) {
        source(s.SpecialArg1);
        source(s.SpecialArg2);
    } else {
        for (int number = 1; number <= spectra.count(); ++number)
            if (!spectra.at(number - 1).IsSpecial)
                source(number);
    }
}

// Whether the special spectrum at `self` was formed from the inputs it has now. Compared in
// place: every recalculation asks this of every special spectrum.
bool formedFromItsInputs(const SpectrumList &spectra, int self) {
    const std::vector<uint64_t> &formed = spectra.at(self).FormedFrom;
    size_t k = 0;
    bool same = true;
    forEachInput(spectra, self, [&](uint64_t value) {
        same = same && k < formed.size() && formed[k] == value;
        ++k;
    });
    return same && k == formed.size();
}

// Notes what the special spectrum at `self` was just formed from.
void keepInputs(SpectrumList &spectra, int self) {
    std::vector<uint64_t> inputs;
    forEachInput(spectra, self, [&](uint64_t value) { inputs.push_back(value); });
    spectra.at(self).FormedFrom = std::move(inputs);
}

} // namespace

void DefineSpecial(Spectrum &s, SpecialKind kind, bool overRange, int16_t first, int16_t second) {
    s.IsSpecial = true;
    s.FileType = kind;
    bool numbered = kind == SpecialDifference || overRange;
    s.SpecialArg1 = numbered ? first : 0;
    s.SpecialArg2 = numbered ? second : 0;
    s.Params.BaseLine = -1;
}

bool SpecialOverRange(const Spectrum &s) {
    return s.SpecialArg1 != 0 || s.SpecialArg2 != 0;
}

void Specials(SpectrumList &spectra, ProcessingHost &host) {
    for (int i = 0; i < spectra.count(); ++i) {
        Spectrum &s = spectra.at(i);
        if (!s.IsSpecial)
            continue;
        if (formedFromItsInputs(spectra, i))
            continue;
        clearCurves(s);
        bool formed = s.FileType == SpecialDifference ? difference(spectra, i)
                                                      : averageOrRms(spectra, i, host);
        if (formed)
            finishSpecial(s);
        else
            setEmptyRange(s);
        // A new state, which the special spectra formed from this one see.
        s.Revision = NewRevision();
        keepInputs(spectra, i);
    }
}

} // namespace orven
