/*
 * Carries the actions of the fitting controls to the current spectrum and shows the results
 * through the host. An accepted formula decides which parameters exist; m_shown selects the one in
 * the fields, commit() writes the fields into it and display() fills them from it. Because both
 * work on the shown parameter, the fields have to be committed before m_shown moves.
 * evaluateOnce() redraws the curve from the stored parameters, and startButton() hands the same
 * workspace to the minimiser. FitFormulaSet gates the display, and FitDone is cleared when a
 * formula is entered or a commit fails.
 */
#include "fitting/group.h"

#include "fitting/letters.h"
#include "fitting/parameters.h"
#include "spectra/formula.h"
#include "spectra/numbers.h"

#include "platform/profile.h"

#include <algorithm>

namespace orven {
namespace {

bool allSet(const FitParameterList &list) {
    // An empty list counts as all set, so formulaOk() leaves before asking.
    return std::all_of(list.begin(), list.end(), [](const FitParameter &p) { return p.valueSet; });
}

} // namespace

FitParameterList *FittingGroup::parameters() const {
    // Null without a spectrum as well as when the spectrum has no parameter list yet; callers have
    // to test for it.
    return m_spectrum ? m_spectrum->Params.FitParameters.get() : nullptr;
}

FitParameter *FittingGroup::shown() const {
    FitParameterList *list = parameters();
    if (!list || list->empty())
        return nullptr;
    // m_shown may be out of date after the list changed, so it is clamped here: 5 in a list of
    // three gives the last entry, a negative index the first.
    const size_t at = std::min(static_cast<size_t>(std::max(m_shown, 0)), list->size() - 1);
    return &(*list)[at];
}

void FittingGroup::writeSetting(const char *key, const std::string &text) {
    // The settings file only keeps the default for new spectra: the spectrum has the formula
    // whether or not the file could be written, so a failed write changes nothing here.
    if (const std::string path = m_host.settingsPath(); !path.empty())
        platform::WriteProfileString(path, "Spectrum", key, text);
}

void FittingGroup::fittingToggled(bool on) {
    if (!m_spectrum)
        return;
    SpectrumParams &p = m_spectrum->Params;
    p.Fitting = on ? 1 : 0;
    // An existing list is kept, so switching fitting off and on again does not lose the
    // parameters.
    if (on && !p.FitParameters)
        p.FitParameters.emplace();
    m_host.refreshFitting();
    if (m_spectrum->FitDone)
        m_host.recalculate();
}

bool FittingGroup::acceptFormula(const std::string &text) {
    if (!m_spectrum)
        return false;
    Spectrum &s = *m_spectrum;
    // Both flags fall before any test, so a refused or empty formula also ends the state of the
    // previous one.
    s.FitDone = false;
    s.FitFormulaSet = false;
    if (text.empty())
        return false;
    if (!FormulaLengthAccepted(text, m_host.window()))
        return false;
    // Compiling a separate candidate keeps the stored formula text intact when the new one is
    // wrong; just its compiled form is dropped then.
    Formula candidate{text, {}};
    if (!CompileFormula(candidate)) {
        ShowFittingMessage(m_host.window(), "Wrong formula format for the fitting function",
                           "Error");
        s.Params.fittingFormula.compiled = CompiledFormula{};
        return false;
    }
    s.Params.fittingFormula = candidate;
    writeSetting("fitting_formula", text);
    if (!s.Params.FitParameters)
        s.Params.FitParameters.emplace();
    // The list must exist by now. The call matches it to the letters of the new formula and
    // returns the index to show from now on.
    m_shown = MatchParameters(*s.Params.FitParameters, VariablesOf(candidate.compiled), m_shown);
    // Must precede display(), which shows no parameter while this flag is off.
    s.FitFormulaSet = true;
    display();
    return true;
}

void FittingGroup::formulaOk(const std::string &text) {
    if (!acceptFormula(text))
        return;
    // Not null here, because acceptFormula() creates the list before it returns true.
    FitParameterList &list = *parameters();
    if (list.empty())
        return;
    const auto unset =
        std::find_if(list.begin(), list.end(), [](const FitParameter &p) { return !p.valueSet; });
    if (unset != list.end()) {
        // The first parameter without a value is brought into the fields before commit(), so that
        // the commit reads the fields of that parameter and not of the one shown earlier.
        if (unset->name != shown()->name) {
            m_shown = static_cast<int>(unset - list.begin());
            display();
        }
        m_host.focusValue();
        m_spectrum->FitDone = false;
        commit();
    } else {
        commit();
        display();
    }
    // Tested after the commit, so that a value just taken from the fields counts.
    if (allSet(list))
        evaluateOnce();
}

void FittingGroup::commit() {
    FitParameter *p = shown();
    if (!p)
        return;
    switch (CommitFields(*p, m_host.parameterFields(), m_spectra.count())) {
    case CommitResult::Committed:
        return;
    case CommitResult::SpectrumNumberUnreadable:
        m_host.focusSpectrumNumber();
        break;
    case CommitResult::NoSuchSpectrum:
        ShowFittingMessage(m_host.window(), "Reference to not existent spectrum", "Error");
        break;
    }
    // Reached by both failures, as a successful commit returns above. m_spectrum is set here,
    // since shown() found a parameter in it.
    m_spectrum->FitDone = false;
}

void FittingGroup::display() {
    // Clearing first leaves the fields blank on each path that has nothing to show.
    m_host.clearParameter();
    if (!m_spectrum || !m_spectrum->FitFormulaSet)
        return;
    if (FitParameter *p = shown()) {
        // Stores the clamped index back, so m_shown agrees with the parameter on screen from here
        // on.
        m_shown = static_cast<int>(p - &(*parameters())[0]);
        m_host.showParameter(DisplayOf(*p));
    }
}

void FittingGroup::letterArrow(int notification) {
    // While the value field holds no number, the arrows do not leave the letter.
    if (!m_spectrum || !m_spectrum->FitFormulaSet || !ParseReal(m_host.parameterFields().value))
        return;
    // Has to run before m_shown changes, or the fields would be written into the parameter moved
    // to.
    commit();
    const FitParameterList *list = parameters();
    if (!list || list->empty())
        return;
    const int n = static_cast<int>(list->size());
    const int at = static_cast<int>(shown() - &(*list)[0]);
    switch (notification) {
    case 1:
        m_shown = (at + 1) % n;
        break;
    case 2:
        // Adding n keeps the remainder from going negative: with n = 3, going back from 0 gives 2
        // % 3 = 2.
        m_shown = (at + n - 1) % n;
        break;
    case 3:
        m_shown = n - 1;
        break;
    case 4:
        m_shown = 0;
        break;
    default:
        return;
    }
    display();
}

void FittingGroup::referenceChosen(bool referenced) {
    m_host.setValueLabel(ValueLabel(referenced));
}

void FittingGroup::valueArrow(int notification) {
    FitParameter *p = shown();
    if (!p || (notification != 1 && notification != 2))
        return;
    const ParameterFields fields = m_host.parameterFields();
    // An unreadable step leaves the stored one in use, whereas an unreadable value ends the action
    // below, with a readable step already stored.
    if (const auto step = ParseReal(fields.step))
        p->step = *step;
    const auto value = ParseReal(fields.value);
    if (!value)
        return;
    p->value = SteppedValue(*value, p->step, p->absoluteStep, notification == 1);
    p->valueSet = true;
    m_host.showValue(ValueText(p->value));
    // The value must be stored before this, since the evaluation rebuilds the workspace from the
    // spectrum.
    evaluateOnce();
    m_host.refreshFitting();
}

void FittingGroup::stepArrow(int notification) {
    FitParameter *p = shown();
    if (!p || (notification != 1 && notification != 2))
        return;
    const auto typed = ParseReal(m_host.parameterFields().step);
    // Without a readable number in the field the stored step is the starting point. The curve is
    // not evaluated, as the value stays the same.
    p->step = ArrowStep(typed ? *typed : p->step, notification == 1);
    m_host.showStep(StepText(p->step));
}

void FittingGroup::flipStepMode() {
    if (FitParameter *p = shown()) {
        // The number of the step is kept; what changes is how valueArrow() applies it.
        p->absoluteStep = !p->absoluteStep;
        m_host.showStepMode(p->absoluteStep);
    }
}

void FittingGroup::convolveToggled(bool on) {
    if (!m_spectrum)
        return;
    m_spectrum->Params.FitConv = on ? 1 : 0;
    m_host.refreshFitting();
}

bool FittingGroup::responseFormulaOk(const std::string &text) {
    if (!m_spectrum)
        return false;
    Formula candidate{text, {}};
    // The length is tested before compiling, and both refusals end in the same message.
    if (text.size() <= MaxFormulaBytes && CompileFormula(candidate)) {
        m_spectrum->Params.fitResponseFormula = candidate;
        writeSetting("fit_response_formula", text);
        return true;
    }
    ShowFittingMessage(m_host.window(), "Wrong formula format for the fit conv. response function",
                       "Error");
    m_spectrum->Params.fitResponseFormula.compiled = CompiledFormula{};
    return false;
}

void FittingGroup::normalizeToggled(bool on) {
    if (!m_spectrum)
        return;
    // Switching on copies the spectrum's own Normalize setting as it is now, so the result is
    // still 0 if that is 0.
    m_spectrum->Params.FitNormalize = on ? m_spectrum->Params.Normalize : 0;
    evaluateOnce();
}

std::optional<FitOutcome> FittingGroup::startButton() {
    // The caption serves as the state of the button: a press while it reads anything but "Start"
    // just puts "Start" back and begins no fit.
    if (m_host.startCaption() != "Start") {
        m_host.setStartCaption("Start");
        return std::nullopt;
    }
    // Tested before the caption changes, so a press without a spectrum does not leave "Stop" on
    // the button.
    if (!m_spectrum)
        return std::nullopt;
    m_host.setStartCaption("Stop");
    // An index of −1 tells the minimiser that no parameter is shown.
    return RunMinimiser({*m_spectrum, m_spectra, m_host, m_workspace, m_constraints,
                         shown() ? m_shown : -1, m_host.refineChosen()});
}

bool FittingGroup::evaluateOnce() {
    if (!m_spectrum)
        return false;
    // Rebuilt each time, so that changes to the formula, parameters or normalisation since the
    // last evaluation take part.
    m_workspace.rebuild(*m_spectrum, m_spectra, m_host.window());
    const bool evaluated = m_workspace.evaluate(0);
    // A failed evaluation leaves the previous R text standing, but the graph is redrawn either
    // way.
    if (evaluated)
        m_host.setRText(FixedText(m_workspace.R(0), 7));
    m_host.invalidateGraph();
    return evaluated;
}

} // namespace orven
