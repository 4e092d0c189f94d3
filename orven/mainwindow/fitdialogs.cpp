/*
 * Connects the fitting commands to the dialogs beside the main window. attach() must run first: it
 * builds the statistics window around the group's workspace and constraints, and until then the
 * statistics calls do nothing. The constraint dialog, by contrast, is built afresh for each edit
 * and is gone when edit() returns.
 */
#include "fitdialogs.h"

#include "graphwindow.h"

#include "fitting/ui/constraindialog.h"
#include "shell/startup.h"
#include "spectra/ui/choosesavefile.h"

#include "platform/profile.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace orven::mainwindow {
namespace {

constexpr const char *ErrorsKey = "errors";

} // namespace

WindowFitDialogs::WindowFitDialogs(const DialogContext &context, QWidget &window, GraphLookup graph)
    : m_context(context), m_window(window), m_graph(std::move(graph)) {}

WindowFitDialogs::~WindowFitDialogs() = default;

// The callbacks capture this, so they read m_context at the moment a file is chosen. m_statistics
// is the last member declared and therefore destroyed first, while the context its callbacks use
// still exists.
void WindowFitDialogs::attach(FittingGroup &group) {
    fittingui::StatisticsFiles files;
    files.chooseSaveFile = [this](QWidget *parent, const std::string &key, std::string &path) {
        return ChooseSaveFile(m_context, parent, key, path);
    };
    files.chooseErrorsFile = [this](QWidget *parent, std::string &path) {
        return chooseErrorsFile(parent, path);
    };
    m_statistics = std::make_unique<fittingui::StatisticsWindow>(
        fittingui::StatisticsContext{m_context.loader, m_context.resources,
                                     m_context.app.SettingsPath, m_context.app.Spectra,
                                     group.workspace(), group.constraints(), files},
        &m_window);
}

// The stored entry is a whole file path, of which only the directory is used to start the dialog:
// "/data/run/err.dat" opens in "/data/run". Cancelling returns false and leaves both path and the
// stored entry as they were.
bool WindowFitDialogs::chooseErrorsFile(QWidget *parent, std::string &path) {
    const std::string &settings = m_context.app.SettingsPath;
    const QFileInfo last(QString::fromStdString(
        platform::ReadProfileString(settings, "Directories", ErrorsKey, "")));
    const QString chosen = QFileDialog::getOpenFileName(parent, QStringLiteral("Errors file"),
                                                        last.path(), QStringLiteral("*.dat;;*"));
    if (chosen.isEmpty())
        return false;
    path = QFile::encodeName(chosen).toStdString();
    platform::WriteProfileString(settings, "Directories", ErrorsKey, path);
    return true;
}

void WindowFitDialogs::editConstraints(ConstraintSet &constraints) {
    fittingui::ConstrainDialog dialog(m_context.loader, m_context.resources, &m_window,
                                      constraints);
    dialog.edit();
}

void WindowFitDialogs::openStatistics(Spectrum &s) {
    if (m_statistics)
        m_statistics->open(s);
}

void WindowFitDialogs::fitChanged() {
    if (m_statistics)
        m_statistics->spectrumChanged();
}

void WindowFitDialogs::fitProgressed() {
    if (m_statistics)
        m_statistics->fitProgressed();
}

// Both the lookup function and the graph it returns may be absent. Calling an empty std::function
// would throw, hence the test before the call.
void WindowFitDialogs::quietNextGraphRepaint() {
    if (MIRLOTGraph *graph = m_graph ? m_graph() : nullptr)
        graph->suppressNextFlash();
}

} // namespace orven::mainwindow
