// What the statistics dialog tests share: the program started on a scratch settings file, the
// example project loaded with the default formula fitted on its mixture spectrum, the statistics
// dialog as the main window holds it, and file choosers that answer with scratch paths.
#pragma once

#include "fitted_example.h"
#include "harness.h"

#include "fitting/ui/statisticsdialog.h"
#include "fitting/ui/statisticsholder.h"

#include "formloader.h"
#include "guiresources.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include <memory>
#include <optional>
#include <string>

namespace fittingui_test {

/// The spectrum of the example project the tests fit: the Cu foil and CuO mixture.
constexpr int MixtureSpectrum = 4;

class StatisticsDialogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// "Statistics..." on the fitted spectrum.
    orven::fittingui::StatisticsDialog &openStatistics();
    /// The open dialog (a test failure when there is none).
    orven::fittingui::StatisticsDialog *dialog();

    QString text(int id);
    bool enabled(int id);
    bool checked(int id);
    /// Replaces the text of edit `id` as a user types it.
    void type(int id, const QString &text);
    /// The paths the save and errors-file dialogs answer with; empty: the dialog is cancelled.
    std::string savePath, errorsPath;
    std::vector<std::string> saveKeys;

    gui_test::ScratchDir scratch;
    gui_test::MessageRecorder messages;
    orven::AppState app;
    std::unique_ptr<FormLoader> loader;
    GuiResources resources;
    std::unique_ptr<FittedExample> example;
    std::unique_ptr<orven::fittingui::StatisticsWindow> statistics;
};

/// How the one run of the minimiser in the test program ended, and the values it found.
struct DefaultFit {
    orven::FitOutcome outcome;
    std::vector<FitStart> fitted;
};
/// The default formula fitted on the mixture spectrum of `example`: by the minimiser the first
/// time, afterwards from the values that run found.
const DefaultFit &FitDefaultFormula(FittedExample &example);

} // namespace fittingui_test
