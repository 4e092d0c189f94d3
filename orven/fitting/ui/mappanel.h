// The χ² map area of the statistics dialog, opened with "Mapping...": the parameters on X and
// Y, their ranges and pixel counts, Start/Stop of an exact or a decomposed map painted while it
// is computed, the marked region of a confidence level, the readout under the mouse, the map's
// correlation coefficient and "Save map".
#pragma once

#include "fitting/statistics.h"
#include "fitting/ui/maprules.h"
#include "fitting/ui/statisticscontext.h"

#include <QObject>

#include <optional>

class DialogBase;

namespace orven::fittingui {

class MapView;

class MapPanel : public QObject {
    Q_OBJECT
public:
    MapPanel(DialogBase &dialog, const StatisticsContext &context, const Statistics &statistics);

    /// Handles a command of the map area; false when `id` is none of its controls.
    bool command(int id, int code);
    /// New entries after an evaluation: the axis lists are refilled and, while the area is
    /// open, the ranges computed again.
    void entriesChanged();
    /// Whether the fit still works on the dialog's spectrum (`s`): Start needs it.
    void setSpectrum(Spectrum *s, bool attached);

    bool running() const { return m_running; }
    /// Ends a running computation before its next column.
    void requestStop() { m_stop = true; }

    MapRules &rules() { return m_rules; }
    MapView *view() const { return m_view; }

private:
    void toggleArea();
    void computeRanges();
    void start();
    bool compute();
    void finish();
    void saveMap();
    void typePixels(MapAxis axis, int edit);
    void chooseAxis(MapAxis axis, int combo);
    void chooseMode(MapMode mode);
    void stepLevel(bool up);
    void showRegion();
    void showResults(bool shown);
    void showReadout(int p, int q);
    void fillAxes();
    int room(MapAxis axis) const;
    void setText(int id, const QString &text);
    void setEnabled(int id, bool enabled);

    DialogBase &m_dialog;
    const StatisticsContext &m_context;
    const Statistics &m_statistics;
    MapRules m_rules;
    MapView *m_view = nullptr;
    QWidget *m_area = nullptr;
    QWidget *m_results = nullptr;
    QWidget *m_room = nullptr;
    Spectrum *m_spectrum = nullptr;
    bool m_attached = false;
    bool m_shown = false;
    bool m_running = false;
    bool m_stop = false;
    double m_ellipticity = 0;
};

} // namespace orven::fittingui
