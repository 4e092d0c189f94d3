/*
 * Keeps the numbers of the dialog consistent after each edit. There are two separate chains: ν and
 * its level give the critical χ², while ν₁, ν₂ and the F level give the critical F, from which χ²₂
 * follows. Each stepper parses the text first, stores the new number and then recomputes its own
 * chain. chi2SecondEdited() runs the F chain backwards, from a typed χ²₂ to F and its level.
 * Throughout, ν₁ stays above ν₂ and ν₂ at 1 or more, because both differences and divisions rely
 * on it.
 */
#include "fitting/ftest.h"

#include "fitting/distributions.h"
#include "fitting/levels.h"
#include "spectra/numbers.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace orven {
namespace {

// Degrees of freedom are 16-bit counts.
constexpr int MaximumDegrees = INT16_MAX;

// The integer of an edit, one up or down, at least 1; nothing when the text is not an integer.
std::optional<int> steppedDegrees(std::string_view text, bool up) {
    const std::optional<long> read = ParseInteger(text);
    if (!read)
        return std::nullopt;
    const long stepped = up ? *read + 1 : *read - 1;
    // Text 1 stepped down stays 1, and 40000 stepped up becomes 32767.
    return static_cast<int>(std::clamp<long>(stepped, 1, MaximumDegrees));
}

} // namespace

FTest::FTest(double significanceLevel, double shownChi2, int nu)
    : m_nu(nu), m_nu1(nu), m_nu2(nu - 1), m_chi2Level(significanceLevel), m_chi2First(shownChi2),
      m_fLevel(significanceLevel) {
    // For `nu` = 1 the start would be ν₂ = 0, by which the F formulas divide. m_nu keeps the value
    // given.
    if (m_nu2 < 1) {
        m_nu2 = 1;
        m_nu1 = 2;
    }
    computeCriticalChi2();
    computeF();
}

bool FTest::stepNu(std::string_view text, bool up) {
    const std::optional<int> nu = steppedDegrees(text, up);
    if (!nu)
        return false;
    m_nu = *nu;
    computeCriticalChi2();
    return true;
}

bool FTest::stepChi2Level(std::string_view text, bool up) {
    const std::optional<double> level = SteppedLevel(text, up);
    if (!level)
        return false;
    m_chi2Level = *level;
    computeCriticalChi2();
    return true;
}

bool FTest::stepNu1(std::string_view text, bool up) {
    const std::optional<int> nu1 = steppedDegrees(text, up);
    if (!nu1)
        return false;
    m_nu1 = *nu1;
    // Stepping ν₁ from 5 to 4 with ν₂ = 4 pushes ν₂ down to 3. Stepping it to 1 would make ν₂ 0,
    // so the next test puts the pair back to 2 and 1.
    if (m_nu1 - m_nu2 < 1)
        m_nu2 = m_nu1 - 1;
    if (m_nu2 < 1) {
        m_nu2 = 1;
        m_nu1 = 2;
    }
    computeF();
    return true;
}

bool FTest::stepNu2(std::string_view text, bool up) {
    const std::optional<int> nu2 = steppedDegrees(text, up);
    if (!nu2)
        return false;
    // ν₁ must stay above ν₂, so ν₂ stops one below the largest count.
    m_nu2 = std::min(*nu2, MaximumDegrees - 1);
    // Here ν₂ wins: with ν₁ = 5, stepping ν₂ from 4 to 5 lifts ν₁ to 6.
    if (m_nu1 - m_nu2 < 1)
        m_nu1 = m_nu2 + 1;
    computeF();
    return true;
}

bool FTest::stepFLevel(std::string_view text, bool up) {
    const std::optional<double> level = SteppedLevel(text, up);
    if (!level)
        return false;
    m_fLevel = *level;
    computeF();
    return true;
}

bool FTest::chi2FirstEdited(std::string_view text) {
    const std::optional<double> chi2 = ParseReal(text);
    if (!chi2)
        return false;
    m_chi2First = *chi2;
    // Reuses the critical F of the last computeF(); no new quantile is formed.
    m_chi2Second = threshold();
    return true;
}

bool FTest::chi2SecondEdited(std::string_view text) {
    const std::optional<double> chi2 = ParseReal(text);
    // F divides by χ²₂, and a χ² is never negative: only a positive value below χ²₁ counts.
    if (!chi2 || *chi2 >= m_chi2First || *chi2 <= 0)
        return false;
    m_chi2Second = *chi2;
    const int a = m_nu1 - m_nu2;
    // With χ²₁ = 30, χ²₂ = 20, ν₁ = 12 and ν₂ = 10 this is (1.5 − 1)·10/2 = 2.5. The test above
    // keeps the ratio over 1, so F is positive. m_criticalF is left as it was.
    m_f = (m_chi2First / m_chi2Second - 1) * m_nu2 / a;
    m_fLevel = 1 - FUpperTail(m_f, a, m_nu2);
    return true;
}

void FTest::computeCriticalChi2() {
    m_criticalChi2 = CriticalChi2(m_nu, m_chi2Level);
}

void FTest::computeF() {
    m_criticalF = CriticalF(m_nu1 - m_nu2, m_nu2, m_fLevel);
    m_f = m_criticalF;
    m_chi2Second = threshold();
}

double FTest::threshold() const {
    // A negative critical F marks one that is infinite or too big, for which the threshold is
    // taken as 0.
    if (m_criticalF < 0)
        return 0;
    // This is the F formula of chi2SecondEdited() solved for χ²₂: F = 2.5 with χ²₁ = 30, ν₁ = 12
    // and ν₂ = 10 gives 30/1.5 = 20.
    return m_chi2First / (1 + (m_nu1 - m_nu2) * m_criticalF / m_nu2);
}

std::string FTest::chi2LevelText() const {
    return LevelText(m_chi2Level);
}

std::string FTest::fLevelText() const {
    return LevelText(m_fLevel);
}

std::string FTest::nuText() const {
    return std::to_string(m_nu);
}

std::string FTest::nu1Text() const {
    return std::to_string(m_nu1);
}

std::string FTest::nu2Text() const {
    return std::to_string(m_nu2);
}

std::string FTest::fDegreesText() const {
    return std::to_string(m_nu1 - m_nu2) + ", " + std::to_string(m_nu2);
}

std::string FTest::criticalChi2Text() const {
    return FixedText(m_criticalChi2, 4);
}

std::string FTest::fText() const {
    // A negative F can come only from the −1 of CriticalF(), since a typed χ²₂ gives a positive
    // one.
    return m_f < 0 ? "too big" : FixedText(m_f, 3);
}

std::string FTest::chi2FirstText() const {
    return FixedText(m_chi2First, 8);
}

std::string FTest::chi2SecondText() const {
    return FixedText(m_chi2Second, 8);
}

} // namespace orven
