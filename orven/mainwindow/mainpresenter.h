// The rules of the main window apart from its widgets: which spectrum is current, how every
// group shows it, the empty state, the recalculation with its hooks, and the progress display.
// It drives a passive view and the graph window; the commands are in maincommands.h.
#pragma once

#include "componentsmenu.h"
#include "mainview.h"
#include "processinghooks.h"
#include "progressdisplay.h"

#include "pca/analysis.h"
#include "pca/settings.h"
#include "processing/applyall.h"
#include "shell/startup.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orven::mainwindow {

class MainPresenter {
public:
    /// The window's state as constructed: not empty, the correction curve not marked as changed,
    /// "hide all other spectra" from the settings read at start-up.
    MainPresenter(AppState &app, MainView &view, GraphDisplay &graph,
                  ProgressDisplay::Random random = {});

    /// The set-up before the window is shown: the lists are filled (the reference energies from
    /// `energies`), the parameters of the current spectrum shown, the principal-component group
    /// refreshed.
    void setUp(const std::vector<std::string> &energies);

    AppState &app() { return m_app; }
    MainView &view() { return m_view; }
    GraphDisplay &graph() { return m_graph; }
    Spectrum &current() { return *m_app.CurrentSpectrum; }
    /// The number (from 1) of the current spectrum; 0 while the list is empty.
    int currentNumber() const { return m_currentNumber; }
    bool emptyState() const { return m_emptyState; }
    bool onlyCurrentVisible() const { return m_onlyCurrentVisible; }
    void setOnlyCurrentVisible(bool only) { m_onlyCurrentVisible = only; }
    PCASettings &pca() { return m_pca; }
    /// The components the user keeps and the menu that shows them.
    ComponentsMenu &componentsMenu() { return m_components; }
    /// The principal-component settings become `settings` and the group shows them: the check
    /// box, the text of "spectra to form the space", the enabling; the components menu takes the
    /// shares of an analysis that was done.
    void showPrincipalComponents(const PCASettings &settings, const PCAResult &result);
    /// The entries of the reference-energy list.
    const std::vector<std::string> &referenceEnergies() const { return m_energies; }

    /// After the current spectrum changed: forces the parameters of a special spectrum, the
    /// enabling that depends on the kind of spectrum, the header, the curves it has, the number.
    void showCurrentSpectrum();
    /// After parameters changed wholesale: every field, check mark and selection, and the group
    /// refreshes.
    void showParameters();
    /// Spectrum `number` (from 1) becomes current and is shown; the graph follows.
    void selectSpectrum(int number);
    /// Spectrum `number` (from 1) becomes current; nothing is shown yet.
    void makeCurrent(int number);
    /// After spectra were removed: the empty state when none is left, else the nearest spectrum
    /// is shown.
    void afterRemoval();
    /// Every control but "Add" and "Project" is disabled and the graph window closed.
    void enterEmptyState();
    /// The first spectra arrive: every control is enabled again.
    void leaveEmptyState();
    /// Spectra were loaded (command line, dropped files, project): the current one is shown and
    /// everything drawn.
    void refreshAfterLoading();

    /// Recalculates `s` with the window's hooks (see Recalculate).
    void recalculate(Spectrum &s, bool checkLimits, uint8_t stage, uint8_t redraw);
    void recalculateCurrent(bool checkLimits, uint8_t stage, uint8_t redraw) {
        recalculate(current(), checkLimits, stage, redraw);
    }
    /// "Apply to all spectra": the group's settings of the current spectrum go to every other
    /// ordinary spectrum, each is recalculated, then the current one with everything redrawn.
    void applyToAllSpectra(PropertyGroup group, const FitEvaluator &evaluateFit);
    /// The next recalculation computes the correction curve again.
    void markCorrectionChanged() { m_correctionChanged = true; }
    /// Called after every recalculation with its arguments (for the window's observers).
    using RecalculationObserver = std::function<void(const Spectrum &, uint8_t stage, uint8_t)>;
    void setRecalculationObserver(RecalculationObserver observer) {
        m_observer = std::move(observer);
    }
    ProcessingHost &hooks() { return m_hooks; }

    /// A progress report of a computation (see ProgressDisplay::report).
    void reportProgress(int code, int done, int total);
    const ProgressPicture &progress() const { return m_progress.picture(); }

    /// The enabling of controls whose rules follow single parameters (used by the commands).
    void refreshNewGrid();
    void refreshCurvesShown();
    void refreshPreedgeOptions();

private:
    /// Runs `step` on the window's processing context; the observer hears of it as a
    /// recalculation of `s` with `stage` and `redraw`.
    void process(Spectrum &s, uint8_t stage, uint8_t redraw,
                 const std::function<void(ProcessingContext &)> &step);
    void forceSpecialParameters(Spectrum &s);
    void showNumbers();

    AppState &m_app;
    MainView &m_view;
    GraphDisplay &m_graph;
    ProcessingHooks m_hooks;
    ProgressDisplay m_progress;
    PCASettings m_pca;
    ComponentsMenu m_components;
    std::vector<std::string> m_energies;
    RecalculationObserver m_observer;
    int m_currentNumber = 0;
    bool m_emptyState = false;
    bool m_correctionChanged = false;
    bool m_onlyCurrentVisible = false;
};

} // namespace orven::mainwindow
