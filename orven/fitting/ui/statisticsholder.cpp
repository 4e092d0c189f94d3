/*
 * Keeps the statistics dialog between uses and passes events on to it. The notifications go
 * through dialog(), which treats a hidden dialog like a missing one, so they do nothing while it
 * is closed. open() makes a new dialog in that case and evaluates the spectrum in it.
 */
#include "fitting/ui/statisticsholder.h"

#include "fitting/ui/statisticsdialog.h"

namespace orven::fittingui {

StatisticsWindow::StatisticsWindow(StatisticsContext context, QWidget *owner)
    : m_context(std::move(context)), m_owner(owner) {}

StatisticsWindow::~StatisticsWindow() {
    if (StatisticsDialog *d = dialog()) {
        d->close();
        delete d;
    }
}

// The QPointer turns null when the dialog is destroyed, so the visibility test cannot reach a
// deleted object.
StatisticsDialog *StatisticsWindow::dialog() const {
    return m_dialog && m_dialog->isVisible() ? m_dialog.data() : nullptr;
}

StatisticsDialog &StatisticsWindow::open(Spectrum &s) {
    if (!dialog())
        m_dialog = new StatisticsDialog(m_context, m_owner);
    m_dialog->evaluate(s);
    return *m_dialog;
}

void StatisticsWindow::spectrumChanged() {
    if (StatisticsDialog *d = dialog())
        d->spectrumChanged();
}

void StatisticsWindow::spectrumRemoved(const Spectrum *s) {
    if (StatisticsDialog *d = dialog())
        d->spectrumRemoved(s);
}

void StatisticsWindow::projectLoaded() {
    if (StatisticsDialog *d = dialog())
        d->projectLoaded();
}

void StatisticsWindow::fitProgressed() {
    if (StatisticsDialog *d = dialog())
        d->fitProgressed();
}

bool StatisticsWindow::busy() const {
    const StatisticsDialog *d = dialog();
    return d && d->busy();
}

} // namespace orven::fittingui
