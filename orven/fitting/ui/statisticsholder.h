// The statistics dialog as the main window holds it: made by the first "Statistics...", shown
// and evaluated again by every later one, gone once it is closed. The main window tells it
// through here what happens to the spectra and the fit.
#pragma once

#include "fitting/ui/statisticscontext.h"

#include <QPointer>

namespace orven::fittingui {

class StatisticsDialog;

class StatisticsWindow {
public:
    /// The dialog will be owned by `owner` (the main window).
    StatisticsWindow(StatisticsContext context, QWidget *owner);
    /// Closes the dialog (its choices are kept in the settings file).
    ~StatisticsWindow();
    StatisticsWindow(const StatisticsWindow &) = delete;
    StatisticsWindow &operator=(const StatisticsWindow &) = delete;

    /// "Statistics..." for the current spectrum `s`: the dialog is made when it is not open,
    /// then shown and evaluated for `s`.
    StatisticsDialog &open(Spectrum &s);
    /// The open dialog, nullptr when there is none.
    StatisticsDialog *dialog() const;

    /// Another spectrum became current, the formula was accepted anew or another spectrum was
    /// removed.
    void spectrumChanged();
    /// `s` is about to be removed.
    void spectrumRemoved(const Spectrum *s);
    /// A project is about to be loaded.
    void projectLoaded();
    /// A finishing step of a running fit (FittingHost::refreshStatistics).
    void fitProgressed();
    /// A map is being computed: spectra must not be removed or replaced until it ends.
    bool busy() const;

private:
    StatisticsContext m_context;
    QWidget *m_owner;
    QPointer<StatisticsDialog> m_dialog;
};

} // namespace orven::fittingui
