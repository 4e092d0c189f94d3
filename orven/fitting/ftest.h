// The F-test dialog without its widgets: the critical χ² for ν degrees of freedom and a level,
// and the F-test of a fit with ν₁ degrees of freedom against a richer one with ν₂ < ν₁, both
// ways: which χ² the richer fit must reach to be better at a level, and which level a given χ²
// of the richer fit reaches. The dialog reads the numbers and texts it shows from here.
#pragma once

#include <string>
#include <string_view>

namespace orven {

class FTest {
public:
    /// The dialog as it opens from the statistics: ν = ν₁ = `nu`, ν₂ = ν − 1 (ν₁ = 2 and ν₂ = 1
    /// when that is below 1), χ²₁ = the shown χ², both levels the significance level; the
    /// critical χ² and the F part are computed.
    FTest(double significanceLevel, double shownChi2, int nu);

    /// 702: ν from the text of edit 701, one up or down, at least 1; the critical χ² follows.
    /// False (nothing changed) when the text is not an integer.
    bool stepNu(std::string_view text, bool up);
    /// 704: level stepping of the χ² level from the text of edit 703; the critical χ² follows.
    bool stepChi2Level(std::string_view text, bool up);
    /// 707: ν₁ from the text of edit 706, one up or down, at least 1, ν₂ kept below it (ν₁ = 2 and
    /// ν₂ = 1 at the bottom); the F part follows.
    bool stepNu1(std::string_view text, bool up);
    /// 709: ν₂ from the text of edit 708, one up or down, at least 1, ν₁ raised above it when
    /// needed; the F part follows.
    bool stepNu2(std::string_view text, bool up);
    /// 713: level stepping of the F level from the text of edit 712; the F part follows.
    bool stepFLevel(std::string_view text, bool up);
    /// 710 edited: a number becomes χ²₁ and χ²₂ the threshold of the critical F found.
    bool chi2FirstEdited(std::string_view text);
    /// 711 edited: a positive number below χ²₁ becomes χ²₂; F of the pair and the level it
    /// reaches follow (the level becomes the F level).
    bool chi2SecondEdited(std::string_view text);

    int nu() const { return m_nu; }
    int nu1() const { return m_nu1; }
    int nu2() const { return m_nu2; }
    double chi2Level() const { return m_chi2Level; }
    double criticalChi2() const { return m_criticalChi2; }
    double chi2First() const { return m_chi2First; }
    double chi2Second() const { return m_chi2Second; }
    double fLevel() const { return m_fLevel; }
    /// The critical F of the last F part, −1 when it is beyond the search limit.
    double criticalF() const { return m_criticalF; }
    /// F of the typed χ²₂ (edit 711), or the critical F before one was typed.
    double f() const { return m_f; }

    /// Label 56 and edit 703.
    std::string chi2LevelText() const;
    /// Label 70 and edit 712.
    std::string fLevelText() const;
    /// Label 57 and edit 701.
    std::string nuText() const;
    /// Edits 706 and 708.
    std::string nu1Text() const;
    std::string nu2Text() const;
    /// Label 71: ν₁ − ν₂ and ν₂ joined by ", ".
    std::string fDegreesText() const;
    /// Label 705: the critical χ² with 4 decimals.
    std::string criticalChi2Text() const;
    /// Label 714: F with 3 decimals, or "too big".
    std::string fText() const;
    /// Edit 710 (as opened) and edit 711: 8 decimals.
    std::string chi2FirstText() const;
    std::string chi2SecondText() const;

private:
    void computeCriticalChi2();
    void computeF();
    double threshold() const;

    int m_nu = 1, m_nu1 = 2, m_nu2 = 1;
    double m_chi2Level = 0, m_criticalChi2 = 0;
    double m_chi2First = 0, m_chi2Second = 1;
    double m_fLevel = 0, m_criticalF = -1, m_f = -1;
};

} // namespace orven
