// The rules of the fitting parameters: which parameters a formula has, how the fields commit to
// a parameter, and how the arrows change its value and step.
#pragma once

#include "fitting/host.h"
#include "spectra/sorted.h"

#include <bitset>
#include <string>

namespace orven {

/// The smallest step the step arrows leave.
constexpr double MinimumArrowStep = 1e-4;

/// A value as the value edit shows it (scientific, width 13, compacted).
std::string ValueText(double value);
/// A step as the step edit shows it (4 decimals).
std::string StepText(double step);
/// Label 359 for a plain value or a referenced spectrum.
std::string ValueLabel(bool referenced);

/// A parameter as a newly accepted formula creates it: value 0 not yet set, relative step 1, no
/// reference, a priori size 2e20.
FitParameter NewParameter(char letter);

/// Makes `list` hold one parameter per letter 'a' … 'y' of `letters`: a new one for each letter
/// without a parameter, and none for letters that no longer occur (their values go with them).
/// Returns the index of the shown parameter afterwards: `shown` names the same parameter as
/// before, or the last one when the shown one was removed.
int MatchParameters(FitParameterList &list, const std::bitset<26> &letters, int shown);

/// What the fitting group shows of `p`.
ParameterDisplay DisplayOf(const FitParameter &p);

/// How committing the fields to a parameter went.
enum class CommitResult {
    Committed,
    SpectrumNumberUnreadable, // the reference was cleared
    NoSuchSpectrum            // the reference was cleared
};

/// Commits the fields to `p`: a readable value sets the value (and marks it set), a readable
/// step sets the step; with "function = spectrum #" chosen the spectrum number must name one of
/// the `spectrumCount` spectra, else the reference and the value-set mark are cleared; with
/// "value" chosen the reference becomes 0.
CommitResult CommitFields(FitParameter &p, const ParameterFields &fields, int spectrumCount);

/// The value one arrow step up or down: relative steps multiply or divide by (1 + step/100),
/// absolute steps add or subtract. A result that is not a finite number leaves the value as it
/// was.
double SteppedValue(double value, double step, bool absoluteStep, bool up);

/// The step after a step arrow: divided by 0.8 (larger) or multiplied by 0.8, never below
/// MinimumArrowStep.
double ArrowStep(double step, bool larger);

} // namespace orven
