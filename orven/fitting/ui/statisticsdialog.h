// The statistics dialog (modeless): the χ² test of the fitted spectrum with its error choices,
// the errors of the parameters in three kinds with the regularization of the integrated ones,
// the table of errors and correlations, "Copy deltas", the F-test and the χ² maps.
//
// The dialog belongs to the spectrum it was last evaluated for, and to that spectrum's
// parameter letters. After a switch of spectrum, a new formula or a removal its results stay
// visible, but everything that would act on the fit (the map's Start, the a priori sizes, the
// F-test) is disabled until "Statistics..." evaluates again; it closes when its spectrum is
// removed or a project is loaded. Its choices are kept in [Statistics] when it closes.
#pragma once

#include "fitting/chi2map.h"
#include "fitting/statistics.h"
#include "fitting/ui/statisticscontext.h"

#include "dialogbase.h"

#include <memory>
#include <string>

namespace orven::fittingui {

class MapPanel;
class StatisticsTable;

class StatisticsDialog : public DialogBase {
    Q_OBJECT
public:
    StatisticsDialog(const StatisticsContext &context, QWidget *owner);
    ~StatisticsDialog() override;

    /// "Statistics..." for `s`: new entries for the rows of the fit, the refresh and, when χ²
    /// can be formed, the evaluation; the dialog then belongs to `s`.
    void evaluate(Spectrum &s);

    /// The main window changed what the fit works on (another current spectrum, a new formula,
    /// another spectrum removed): the results stay, acting on them waits for the next
    /// evaluation.
    void spectrumChanged();
    /// Spectrum `s` is about to be removed: the dialog closes when it is its spectrum.
    void spectrumRemoved(const Spectrum *s);
    /// A project is about to replace the spectra: the dialog closes.
    void projectLoaded();
    /// A finishing step of a running fit of its spectrum: χ² of the best vertex is shown.
    void fitProgressed();

    /// The spectrum of the last evaluation, and whether the fit still works on it.
    Spectrum *spectrum() const { return m_spectrum; }
    bool attached() const { return m_attached; }
    /// A map is being computed; the spectrum must not go away meanwhile.
    bool busy() const;

    const Statistics &statistics() const { return m_statistics; }
    /// The χ² maps of the map area.
    const Chi2Map &map() const;

protected:
    void onCommand(int id, int code) override;
    void done(int result) override;

private:
    void applySettings();
    void saveSettings();
    void refresh();
    void showFigures();
    void showChi2();
    void fillAprioriSizes();
    void showRegularization();
    void chooseErrorsFile();
    void readErrorsFile(const std::string &path);
    void aprioriEdited(const QString &text);
    void copyDeltas();
    void saveCorrelationMatrix();
    void runFTest();
    void detach();
    std::string text(int id) const;
    void setText(int id, const std::string &text);
    void setChecked(int id, bool checked);

    StatisticsContext m_context;
    Statistics m_statistics;
    Spectrum *m_spectrum = nullptr;
    bool m_attached = false;
    bool m_closeAfterRun = false;
    bool m_fillingSizes = false;
    int m_aprioriRow = -1;
    StatisticsTable *m_table = nullptr;
    std::unique_ptr<MapPanel> m_map;
};

} // namespace orven::fittingui
