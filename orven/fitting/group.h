// The fitting group of the main window without its widgets: each command of its controls acts
// on the current spectrum through here, and everything the group shows goes out through the
// FittingHost. The group owns the fitting workspace and the program's constraint set.
#pragma once

#include "fitting/constraints.h"
#include "fitting/host.h"
#include "fitting/minimiser.h"
#include "fitting/workspace.h"
#include "spectra/spectrum.h"

#include <optional>
#include <string>

namespace orven {

class FittingGroup {
public:
    FittingGroup(SpectrumList &spectra, FittingHost &host) : m_spectra(spectra), m_host(host) {}

    /// The spectrum the commands act on (nullptr: none, and the commands do nothing).
    void setSpectrum(Spectrum *s) { m_spectrum = s; }
    Spectrum *spectrum() const { return m_spectrum; }
    FitWorkspace &workspace() { return m_workspace; }
    ConstraintSet &constraints() { return m_constraints; }
    /// The index of the shown parameter in the spectrum's parameter list.
    int shownParameter() const { return m_shown; }

    /// 350, "fitting by user-defined formula(E)": switches fitting on or off; switching on gives
    /// the spectrum an empty parameter list when it has none.
    void fittingToggled(bool on);
    /// 352, "ok" beside the formula: accepts `text`, then commits the fields to the shown
    /// parameter or moves to the first parameter without a value; when every parameter has one,
    /// the fit is evaluated once.
    void formulaOk(const std::string &text);
    /// Accepts `text` as the fitting formula: checks and compiles it, keeps it as the default in
    /// the settings file and gives the spectrum one parameter per letter. False (after its
    /// message, except for an empty text) when it is not a valid formula.
    bool acceptFormula(const std::string &text);
    /// 355, the letter arrows (1 next, 2 previous, 3 last, 4 first, wrapping around): commits
    /// the shown parameter and shows another; only with an accepted formula and a number in the
    /// value edit.
    void letterArrow(int notification);
    /// 356, 357: "value" or "function = spectrum #" was chosen.
    void referenceChosen(bool referenced);
    /// 361, the value arrows (1 up, 2 down by one step), then one evaluation.
    void valueArrow(int notification);
    /// 363, the step arrows (1 larger, 2 smaller).
    void stepArrow(int notification);
    /// 376, the "%" button: flips the step mode of the shown parameter.
    void flipStepMode();
    /// 364, "convolve with response(e=E-E',E):".
    void convolveToggled(bool on);
    /// 366, "ok" beside the response formula. False (after its message) when `text` is not a
    /// valid formula; the spectrum's compiled response formula is then emptied.
    bool responseFormulaOk(const std::string &text);
    /// 375, "normalize to unity", then one evaluation.
    void normalizeToggled(bool on);
    /// 368, "Start"/"Stop": with the caption "Start" the minimiser runs to its end, refined by
    /// Levenberg–Marquardt when the host says so, and its outcome is returned; otherwise the
    /// caption becomes "Start".
    std::optional<FitOutcome> startButton();

    /// Commits the fields to the shown parameter.
    void commit();
    /// Shows the shown parameter, or empty fields when there is none.
    void display();
    /// One evaluation of the parameters as they are: R in label 370 and the graph repainted.
    /// False when the fit could not be evaluated (R is then not shown).
    bool evaluateOnce();

private:
    FitParameterList *parameters() const;
    FitParameter *shown() const;
    void writeSetting(const char *key, const std::string &text);

    SpectrumList &m_spectra;
    FittingHost &m_host;
    Spectrum *m_spectrum = nullptr;
    FitWorkspace m_workspace;
    ConstraintSet m_constraints;
    int m_shown = 0;
};

} // namespace orven
