/*
 * Carries the fitting group's requests to the main window's controls, the presenter and the
 * companion windows. Text and check marks go through the view by control id, so nothing is stored
 * here except m_keepTyped. That flag decides whether showParameter() and clearParameter() may
 * overwrite what the user typed; the other setters ignore it.
 */
#include "fittinghost.h"

#include "controlids.h"
#include "fieldio.h"
#include "grouprefresh.h"

#include "processing/recalculate.h"

namespace orven::mainwindow {

Window ViewFittingHost::window() {
    return view().handle();
}

std::string ViewFittingHost::settingsPath() {
    return m_p.app().SettingsPath;
}

bool ViewFittingHost::refineChosen() {
    return view().isChecked(id::FitRefine);
}

void ViewFittingHost::setRText(const std::string &text) {
    WriteText(view(), id::FitR, text);
}

void ViewFittingHost::setIterationText(const std::string &text) {
    WriteText(view(), id::FitIteration, text);
}

std::string ViewFittingHost::startCaption() {
    return view().text(id::FitStart);
}

void ViewFittingHost::setStartCaption(const std::string &caption) {
    WriteText(view(), id::FitStart, caption);
}

ParameterFields ViewFittingHost::parameterFields() {
    return {view().text(id::FitValue), view().text(id::FitStep),
            view().text(id::FitFunctionSpectrum), view().isChecked(id::FitByFunction)};
}

void ViewFittingHost::showParameter(const ParameterDisplay &d) {
    const std::string letter(1, d.letter);
    // With "a" shown and "2.5" typed, showing "a" again while keeping returns here and "2.5"
    // stays. Showing "b" goes on, drops the flag and overwrites the fields, as the typed text
    // belonged to "a".
    if (m_keepTyped && view().text(id::FitParameter) == letter)
        return;
    m_keepTyped = false;
    WriteText(view(), id::FitParameter, letter);
    WriteText(view(), id::FitStep, d.step);
    // The two radio buttons are set explicitly to opposite states, so the result does not depend
    // on one clearing the other.
    view().setChecked(id::FitByValue, !d.referenced);
    view().setChecked(id::FitByFunction, d.referenced);
    WriteText(view(), id::FitValueLabel, d.valueLabel);
    WriteText(view(), id::FitFunctionSpectrum, d.spectrumNumber);
    WriteText(view(), id::FitValue, d.value);
    showStepMode(d.absoluteStep);
}

void ViewFittingHost::clearParameter() {
    // Blanking the fields would lose the typed value just as showing a parameter would, so keeping
    // blocks this too.
    if (m_keepTyped)
        return;
    for (int field : {id::FitParameter, id::FitValue, id::FitStep})
        WriteText(view(), field, "");
}

void ViewFittingHost::showValue(const std::string &text) {
    WriteText(view(), id::FitValue, text);
}

void ViewFittingHost::showStep(const std::string &text) {
    WriteText(view(), id::FitStep, text);
}

void ViewFittingHost::showStepMode(bool absoluteStep) {
    // The button is down while the step is relative.
    view().setChecked(id::FitPercent, !absoluteStep);
}

void ViewFittingHost::setValueLabel(const std::string &text) {
    WriteText(view(), id::FitValueLabel, text);
}

void ViewFittingHost::focusValue() {
    view().setFocus(id::FitValue);
}

void ViewFittingHost::focusSpectrumNumber() {
    view().setFocus(id::FitFunctionSpectrum);
}

void ViewFittingHost::refreshFitting() {
    RefreshFitting(view(), m_p.current());
}

void ViewFittingHost::invalidateGraph() {
    // Leaving before the quiet request matters: a request without a repaint to use it up could
    // silence a later one.
    if (!m_p.graph().exists())
        return;
    m_windows.quietNextGraphRepaint();
    m_p.graph().invalidate();
}

// The quiet request must precede the recalculation, whose redraw is the one meant to skip the
// flash. recalculate() does the same work without that request.
void ViewFittingHost::recalculateAndRepaint() {
    m_windows.quietNextGraphRepaint();
    m_p.recalculateCurrent(false, StageDisplay, RedrawFull);
}

void ViewFittingHost::recalculate() {
    m_p.recalculateCurrent(false, StageDisplay, RedrawFull);
}

void ViewFittingHost::refreshStatistics() {
    m_windows.fitProgressed();
}

} // namespace orven::mainwindow
