/*
 * Matches a parameter list to a formula's letters, commits edit fields to a parameter, prepares
 * one for display and works out arrow steps. No state is kept here: MatchParameters and
 * CommitFields change the caller's objects in place. A nonzero referencedSpectrum marks a
 * parameter as a reference; CommitFields sets it and DisplayOf reads it back.
 */
#include "fitting/parameters.h"

#include "spectra/numbers.h"

#include <algorithm>
#include <cmath>

namespace orven {
namespace {

constexpr int ParameterLetters = 25; // 'a' … 'y'; 'z' is the energy

} // namespace

std::string ValueText(double value) {
    return ScientificText(value, 13);
}

std::string StepText(double step) {
    return FixedText(step, 4);
}

std::string ValueLabel(bool referenced) {
    return referenced ? "E shift=" : "value=";
}

FitParameter NewParameter(char letter) {
    FitParameter p;
    p.name = letter;
    return p;
}

int MatchParameters(FitParameterList &list, const std::bitset<26> &letters, int shown) {
    const bool hadShown = shown >= 0 && static_cast<size_t>(shown) < list.size();
    // Remembered by letter because the insertions and erasures below shift indices.
    const char shownLetter = hadShown ? list[static_cast<size_t>(shown)].name : 0;
    for (int k = 0; k < ParameterLetters; ++k)
        if (letters.test(static_cast<size_t>(k)))
            list.insert(NewParameter(static_cast<char>('a' + k)));
    bool shownRemoved = false;
    // Runs from the end so that an erasure moves only entries already checked.
    for (size_t i = list.size(); i-- > 0;) {
        const char name = list[i].name;
        const int k = name - 'a';
        if (k >= 0 && k < ParameterLetters && letters.test(static_cast<size_t>(k)))
            continue;
        shownRemoved = shownRemoved || name == shownLetter;
        list.eraseAt(i);
    }
    // An empty list also gives 0, so the returned index is usable only when the list has entries.
    const int last = std::max(static_cast<int>(list.size()) - 1, 0);
    if (!hadShown)
        return std::clamp(shown, 0, last);
    if (shownRemoved)
        return last;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == shownLetter)
            return static_cast<int>(i);
    return last;
}

ParameterDisplay DisplayOf(const FitParameter &p) {
    ParameterDisplay d;
    d.letter = p.name;
    d.step = StepText(p.step);
    if (p.valueSet)
        d.value = ValueText(p.value);
    d.referenced = p.referencedSpectrum != 0;
    d.valueLabel = ValueLabel(d.referenced);
    if (d.referenced)
        d.spectrumNumber = std::to_string(p.referencedSpectrum);
    d.absoluteStep = p.absoluteStep;
    return d;
}

CommitResult CommitFields(FitParameter &p, const ParameterFields &fields, int spectrumCount) {
    if (const auto value = ParseReal(fields.value)) {
        p.value = *value;
        p.valueSet = true;
    }
    if (const auto step = ParseReal(fields.step))
        p.step = *step;
    if (!fields.referenceChosen) {
        p.referencedSpectrum = 0;
        return CommitResult::Committed;
    }
    const auto number = ParseInteger(fields.spectrumNumber);
    if (number && *number >= 1 && *number <= spectrumCount) {
        p.referencedSpectrum = static_cast<int16_t>(*number);
        return CommitResult::Committed;
    }
    // A value read above stays in p.value, but DisplayOf now skips it. With 3 spectra, number 4
    // ends here as NoSuchSpectrum.
    p.referencedSpectrum = 0;
    p.valueSet = false;
    return number ? CommitResult::NoSuchSpectrum : CommitResult::SpectrumNumberUnreadable;
}

double SteppedValue(double value, double step, bool absoluteStep, bool up) {
    double stepped;
    if (absoluteStep) {
        stepped = up ? value + step : value - step;
    } else {
        // Up and down undo each other apart from rounding: at 25 %, 200 rises to 250 and falls
        // back to 200. A value of 0 stays 0.
        const double factor = 1 + step / 100;
        stepped = up ? value * factor : value / factor;
    }
    // A step of -100 % would divide by zero.
    return std::isfinite(stepped) ? stepped : value;
}

double ArrowStep(double step, bool larger) {
    // From 1 the step goes to 1.25 or 0.8; 1e-4 made smaller would be 8e-5 and stays 1e-4.
    return std::max(larger ? step / 0.8 : step * 0.8, MinimumArrowStep);
}

} // namespace orven
