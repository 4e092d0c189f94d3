// What the controls of the main window do: one handler per command identifier (or range of
// them), each changing a parameter of the current spectrum and recalculating it.
#pragma once

#include "filecommandhost.h"
#include "listcommands.h"
#include "mainpresenter.h"
#include "pcacommands.h"

#include <memory>

namespace orven::mainwindow {

class FittingCommands;

class MainCommands {
public:
    /// The commands of the controls; with `files` also those of the list and file commands.
    explicit MainCommands(MainPresenter &presenter, FileCommandHost *files = nullptr);

    /// Runs command `id` with notification `code`; commands of other groups are ignored.
    void onCommand(int id, int code);
    /// The list and file commands (the right-button pop-up, dropped files), when there are.
    ListCommands *listCommands() { return m_list.get(); }
    /// The commands of the fitting group go to `fitting` (none without it).
    void setFitting(FittingCommands *fitting) { m_fitting = fitting; }

    /// The notification code of the reference-energy list's own message: the energy of the
    /// chosen entry is written into its field.
    static constexpr int WriteChosenEnergy = 33;

private:
    using Handler = void (MainCommands::*)(int id, int code);
    struct Entry {
        int first, last;
        Handler handler;
    };
    static const Entry Table[];

    // spectrum selection
    void spectrumMenu(int id, int code);
    void spectrumItem(int id, int code);
    void stepSpectrum(int id, int code);
    void hideOthers(int id, int code);
    void scrollHeader(int id, int code);
    // processing
    void apply(int id, int code);
    void calibration(int id, int code);
    void calibrationMethod(int id, int code);
    void referenceEnergy(int id, int code);
    void smoothReference(int id, int code);
    void showReference(int id, int code);
    void showReferenceDerivative(int id, int code);
    void convDeconv(int id, int code);
    void responseFormula(int id, int code);
    void startDeconvolution(int id, int code);
    void showConvOfDeconv(int id, int code);
    void newGrid(int id, int code);
    void power(int id, int code);
    void showSubtracted(int id, int code);
    void manualCorrection(int id, int code);
    void correction(int id, int code);
    void correctionKind(int id, int code);
    void correctionFromFile(int id, int code);
    void correctionFileChoice(int id, int code);
    void correctionByFormula(int id, int code);
    void correctionFormula(int id, int code);
    void showCorrection(int id, int code);
    void normalize(int id, int code);
    void normalizeKind(int id, int code);
    void baseLine(int id, int code);
    void baseLineKind(int id, int code);
    void stepBaseLine(int id, int code);
    void subtractBaseLine(int id, int code);
    void knotLegend(int id, int code);
    void showCurve(int id, int code);
    void smoothDerivatives(int id, int code);
    void styleButton(int id, int code);
    void help(int id, int code);
    void fitting(int id, int code);

    // shared steps
    bool chooseCorrectionFile();
    void takeCorrectionFile(const std::string &path);
    void computeCorrection();
    /// A curve's check box `box`: `shown` follows it, its style button `style` is usable while it
    /// is shown (and `styleUsable`), and the graph is repainted.
    void toggleCurve(bool &shown, int box, int style, bool styleUsable);
    void invalidateGraph();
    Spectrum &s() { return m_p.current(); }
    SpectrumParams &params() { return m_p.current().Params; }
    MainView &view() { return m_p.view(); }

    MainPresenter &m_p;
    std::unique_ptr<ListCommands> m_list;
    FittingCommands *m_fitting = nullptr;
    PcaCommands m_pca;
};

} // namespace orven::mainwindow
