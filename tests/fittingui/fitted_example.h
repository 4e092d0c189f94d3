// A spectrum of the example project fitted as a user fits it before asking for statistics: the
// project loaded, the formula accepted in the fitting group, start values given, and the
// minimiser run to its end. Shared by the statistics tests and the screenshot tool.
#pragma once

#include "fitting/group.h"
#include "fitting/minimiser.h"
#include "shell/startup.h"
#include "spectra/project.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fittingui_test {

/// A parameter's start: value and step (relative, in percent, unless `absolute`).
struct FitStart {
    char letter;
    double value;
    double step;
    bool absolute = false;
};

/// The default fitting formula and starts that fit the white line and the rise of the Cu K edge
/// of the example's mixture spectrum.
inline const std::string DefaultFormula = "gau(E,m,p)*c+gau(E,n,s)*d";
inline const std::vector<FitStart> DefaultStarts = {{'c', 20, 5},         {'d', 300, 5},
                                                    {'m', 8995, 1, true}, {'n', 9150, 2, true},
                                                    {'p', 10, 5},         {'s', 100, 5}};

/// The main window's side of the fit: only the statistics refresh of the minimiser's finishing
/// steps is passed on.
class StatisticsRefreshHost : public orven::FittingHost {
public:
    std::function<void()> refresh;
    void refreshStatistics() override {
        if (refresh)
            refresh();
    }
};

class FittedExample {
public:
    /// Loads the example project into `app`, whose modules are bound; spectrum `number`
    /// (1-based) is the one fitted.
    FittedExample(orven::AppState &app, const std::string &project, int number)
        : m_group(app.Spectra, m_host) {
        orven::ProjectState state;
        orven::UnattendedProjectHost host(app.Spectra);
        if (!orven::LoadProject(app, project, state, host) || number > app.Spectra.count())
            return;
        m_spectrum = &app.Spectra.at(number - 1);
        app.CurrentSpectrum = m_spectrum;
        m_group.setSpectrum(m_spectrum);
    }

    bool loaded() const { return m_spectrum != nullptr; }
    orven::Spectrum &spectrum() { return *m_spectrum; }
    orven::FittingGroup &group() { return m_group; }
    /// Called at every finishing step of a run that refreshes the statistics.
    void onStatisticsRefresh(std::function<void()> refresh) { m_host.refresh = std::move(refresh); }

    /// Fitting on without normalizing the fit, `formula` accepted, the starts given, then "Start"
    /// until the run ends.
    std::optional<orven::FitOutcome> fit(const std::string &formula,
                                         const std::vector<FitStart> &starts) {
        if (!m_spectrum)
            return std::nullopt;
        m_group.fittingToggled(true);
        // The fit is compared with the normalized spectrum as it is: normalizing the fit too
        // would leave only the ratio of the amplitudes to be found.
        m_spectrum->Params.FitNormalize = 0;
        if (!m_group.acceptFormula(formula))
            return std::nullopt;
        for (orven::FitParameter &p : *m_spectrum->Params.FitParameters)
            for (const FitStart &s : starts)
                if (s.letter == p.name) {
                    p.value = s.value;
                    p.step = s.step;
                    p.absoluteStep = s.absolute;
                    p.valueSet = true;
                }
        if (!m_group.evaluateOnce())
            return std::nullopt;
        return m_group.startButton();
    }

private:
    StatisticsRefreshHost m_host;
    orven::FittingGroup m_group;
    orven::Spectrum *m_spectrum = nullptr;
};

} // namespace fittingui_test
