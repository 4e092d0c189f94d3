/*
 * Translates control notifications of the main window into calls on the fitting group, which
 * answers through m_host. The group works on one spectrum at a time, and followCurrent() must run
 * after the current spectrum may have changed, or commands would still act on the previous one.
 * Handlers that can change which controls make sense end with a refresh of the fitting controls.
 */
#include "fittingcommands.h"

#include "commands.h"
#include "controlids.h"
#include "fieldio.h"

#include "fitting/fitsettings.h"
#include "spectra/formula.h"

namespace orven::mainwindow {
namespace {

bool clicked(int code) {
    return code == gui::Clicked;
}

} // namespace

// m_group receives m_host by reference, so m_host has to stay declared before it. The last call is
// forced so that the fields are filled even if the group's spectrum already equals the current
// one.
FittingCommands::FittingCommands(MainPresenter &presenter, FitWindows &windows)
    : m_p(presenter), m_windows(windows), m_host(presenter, windows),
      m_group(presenter.app().Spectra, m_host) {
    m_group.workspace().setRedrawPeriod(static_cast<int16_t>(presenter.app().window.fitRepaint));
    m_p.view().setChecked(id::FitRefine, RefineSetting(m_p.app().SettingsPath));
    followCurrent(true);
}

void FittingCommands::followCurrent(bool force) {
    Spectrum *current = m_p.app().CurrentSpectrum;
    if (!force && current == m_group.spectrum())
        return;
    // The group must have the new spectrum before display() writes its parameter, and the
    // statistics window is told only after that.
    m_group.setSpectrum(current);
    m_group.display();
    m_windows.fitChanged();
}

// The result says whether the id belongs to the group, not whether anything ran: a button
// notification other than a click is still claimed with true. The arrows pass their code on
// unfiltered, since the group itself interprets it.
bool FittingCommands::onCommand(int id, int code) {
    MainView &view = m_p.view();
    switch (id) {
    case id::Fitting:
        if (clicked(code))
            m_group.fittingToggled(view.isChecked(id::Fitting));
        return true;
    case id::FitFormulaOk:
        if (clicked(code))
            formulaOk();
        return true;
    case id::FitParameterScroll:
        m_group.letterArrow(code);
        return true;
    case id::FitByValue:
    case id::FitByFunction:
        if (clicked(code))
            m_group.referenceChosen(id == id::FitByFunction);
        return true;
    case id::FitValueScroll:
        m_group.valueArrow(code);
        return true;
    case id::FitStepScroll:
        m_group.stepArrow(code);
        return true;
    case id::FitPercent:
        if (clicked(code))
            m_group.flipStepMode();
        return true;
    case id::FitConvolve:
        if (clicked(code))
            m_group.convolveToggled(view.isChecked(id::FitConvolve));
        return true;
    case id::FitResponseOk:
        if (clicked(code))
            responseFormulaOk();
        return true;
    case id::FitNormalize:
        if (clicked(code))
            m_group.normalizeToggled(view.isChecked(id::FitNormalize));
        return true;
    case id::FitStart:
        if (clicked(code))
            start();
        return true;
    case id::Constrain:
        if (clicked(code))
            m_windows.editConstraints(m_group.constraints());
        return true;
    case id::FitRefine:
        if (clicked(code))
            WriteRefineSetting(m_p.app().SettingsPath, view.isChecked(id::FitRefine));
        return true;
    case id::Statistics:
        if (clicked(code) && m_group.spectrum())
            m_windows.openStatistics(*m_group.spectrum());
        return true;
    default:
        // Ids inside the group's range without a case of their own, such as plain fields, are
        // claimed here as well, so the caller does not look further.
        return id >= id::Fitting && id <= id::FitRefine;
    }
}

void FittingCommands::formulaOk() {
    // Accepting the formula shows the shown parameter again; the value typed for it must still
    // be there for the commit that follows.
    m_host.keepTypedFields(true);
    m_group.formulaOk(m_p.view().text(id::FitFormula));
    // Keeping has to end before display() below, otherwise the host would skip the write because
    // the same letter is still shown.
    m_host.keepTypedFields(false);
    // The fields now show what the parameter holds, in the display's own form.
    if (m_group.spectrum() && m_group.spectrum()->FitFormulaSet)
        m_group.display();
    m_windows.fitChanged();
    m_host.refreshFitting();
}

void FittingCommands::responseFormulaOk() {
    const std::string text = m_p.view().text(id::FitResponse);
    // An empty response is ignored silently, while a text over the limit has already been reported
    // to the user by the check.
    if (text.empty() || !FormulaLengthAccepted(text, m_p.view().handle()))
        return;
    m_group.responseFormulaOk(text);
}

void FittingCommands::start() {
    m_group.startButton();
    m_host.refreshFitting();
}

} // namespace orven::mainwindow
