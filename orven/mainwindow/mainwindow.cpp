/*
 * Wires the main window's parts together and guards the moments when they may act. Control events
 * are queued by the view, arrive in onCommand and go on to the commands and then the fitting,
 * while the presenter draws through the nested graph adapter, which hands the graph window fresh
 * spectrum pointers before it repaints. Two more adapters let the reader and the project loader
 * call back into the window. One run tracker is shared by commands, drops, closing and queued
 * project loads: while it is busy these are refused or put off. Construction and destruction
 * follow a fixed order because the parts hold references to each other.
 */
#include "mainwindow.h"

#include "commands.h"
#include "controlids.h"
#include "fitdialogs.h"
#include "fittingcommands.h"
#include "formview.h"
#include "graphediting.h"
#include "graphwindow.h"
#include "grouprefresh.h"
#include "longruns.h"
#include "qtplatform.h"
#include "removalnotice.h"
#include "windowfilehost.h"
#include "windowposition.h"
#include "wrongdatadialog.h"

#include "processing/background.h"
#include "processing/calibration.h"
#include "processing/energies.h"
#include "processing/recalculate.h"
#include "spectra/project.h"

#include "platform/messages.h"
#include "platform/profile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPointer>
#include <QScreen>

namespace mw = orven::mainwindow;

// The graph window as the rules drive it: made on demand, fed with the spectra at every call;
// its mouse editing reports to the main window through this object.
class MainWindow::Graph : public mw::GraphDisplay, public orven::graph::EditingHost {
public:
    // Keeps only the reference: the presenter reached through it by the other methods is built
    // after this object.
    explicit Graph(MainWindow &owner) : m_owner(owner) {}
    ~Graph() override { destroy(); }

    bool exists() const override { return !m_window.isNull(); }
    // Gestures and spectra are in place before the window is shown, so its first paint already has
    // its data. The main window becomes the Qt parent.
    void create() override {
        m_window = new GraphWindow(&m_owner, m_owner.m_app.SettingsPath, m_owner.resources());
        m_window->setGestures(
            std::make_unique<GraphEditing>(*m_window, *this, m_owner.resources()));
        feed();
        m_window->show();
    }
    // Needs an existing window, as invalidate and setTitle do: the pointer is used without a test,
    // and exists() is the way to ask first.
    void command(int id) override {
        feed();
        m_window->command(id);
    }
    void invalidate() override {
        feed();
        m_window->repaintAll();
    }
    void setTitle(const std::string &title) override {
        m_window->setWindowTitle(QString::fromStdString(title));
    }
    // Deleting a null pointer does nothing and the QPointer clears itself, so a second call, such
    // as the destructor's after closeEvent, has no effect.
    void destroy() override { delete m_window.data(); }
    /// The spectra are about to go: nothing of them is drawn any more.
    void forget() {
        // The window stays open but is handed an empty set, so that a repaint during a load does
        // not follow pointers to spectra being replaced.
        if (m_window)
            m_window->showSpectra({});
    }
    GraphWindow *window() const { return m_window.data(); }

    // Null while the list is empty, whatever CurrentSpectrum holds then. The callbacks below
    // dereference the result, so they require at least one spectrum.
    orven::Spectrum *editedSpectrum() override {
        return m_owner.m_app.Spectra.count() > 0 ? m_owner.m_app.CurrentSpectrum : nullptr;
    }
    // The graph's request is the default button's recalculation; the focus is in the graph, so
    // no formula field of the main window is meant.
    void recalculate() override {
        m_owner.m_presenter->recalculateCurrent(true, orven::StageFull, orven::RedrawFull);
    }
    void extraPointMoved() override {
        orven::MoveRegionMarker(*editedSpectrum(), orven::RegionMarker::ExtraPointMoved, 0);
    }
    void extraPointChanged() override {
        m_owner.m_presenter->view().setChecked(mw::id::ManualCorrection,
                                               editedSpectrum()->isManualCorrection);
        m_owner.m_presenter->refreshPreedgeOptions();
    }
    void regionBoundaryMoved(orven::RegionMarker boundary, float energy) override {
        orven::MoveRegionMarker(*editedSpectrum(), boundary, energy);
    }
    void setReferencePoint(double x) override {
        orven::SetUserReferencePoint(*editedSpectrum(), x, m_owner.m_presenter->hooks());
    }

private:
    // Passes the list and the current spectrum, or null for both when the count is 0, together
    // with the presenter's present visibility and principal-component switches. Because this runs
    // at each command and repaint, a change to those switches needs no separate notice to the
    // graph.
    void feed() {
        orven::AppState &app = m_owner.m_app;
        const bool empty = app.Spectra.count() == 0;
        m_window->showSpectra(
            {empty ? nullptr : &app.Spectra, empty ? nullptr : app.CurrentSpectrum,
             m_owner.m_presenter->onlyCurrentVisible(), m_owner.m_presenter->pca().on()});
    }

    MainWindow &m_owner;
    // The Qt parent may delete the window as well; the QPointer then turns null and exists()
    // answers false.
    QPointer<GraphWindow> m_window;
};

// The reader's "Wrong data" question, asked in a dialog over the main window.
class MainWindow::WrongDataQuestion : public orven::ReaderHost {
public:
    explicit WrongDataQuestion(MainWindow &window) : m_window(window) {}
    Window owner() override { return platform::qt::HandleOf(&m_window); }
    orven::WrongDataAnswer askWrongData(const std::string &message) override {
        WrongDataDialog dialog(m_window.m_loader, m_window.resources(), &m_window, message);
        return dialog.ask();
    }
    // Qt keeps override cursors on a stack, so each call with true must be matched by one with
    // false, or the wait cursor stays.
    void setBusy(bool busy) override {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }

private:
    MainWindow &m_window;
};

// Loading a project through the window.
class MainWindow::ProjectAdapter : public orven::ProjectHost {
public:
    // The state is held by reference, so refreshAfterLoading reads the value it has at that call
    // and not the one at construction. The state must outlive the adapter.
    ProjectAdapter(MainWindow &window, const orven::ProjectState &state)
        : m_window(window), m_state(state) {}
    orven::ReaderHost &readerHost() override { return m_window.readerHost(); }
    void leaveEmptyState() override { m_window.leaveEmptyState(); }
    void recalculate(orven::Spectrum &s, bool redraw) override { m_window.recalculate(s, redraw); }
    void refreshAfterLoading() override {
        // Set before the refresh, because the drawing it causes reads this switch through the
        // graph's feed.
        m_window.m_presenter->setOnlyCurrentVisible(m_state.onlyCurrentVisible);
        m_window.refreshAfterLoading();
    }
    void forgetSpectra() override { m_window.m_graph->forget(); }
    void enterEmptyState() override { m_window.m_presenter->enterEmptyState(); }
    void showPrincipalComponents(const orven::PCASettings &settings,
                                 const orven::PCAResult &result) override {
        m_window.m_presenter->showPrincipalComponents(settings, result);
    }

private:
    MainWindow &m_window;
    const orven::ProjectState &m_state;
};

// The run tracker's callback tests m_fitDialogs because the dialogs are created later in this
// constructor and released first in the destructor.
MainWindow::MainWindow(orven::AppState &app, FormLoader &loader)
    : MainWindowResources(app), DialogBase(loader, 200, guiResources, nullptr), m_app(app),
      m_loader(loader), m_reader(std::make_unique<WrongDataQuestion>(*this)),
      m_runs(std::make_unique<mw::LongRuns>(
          [this] { return m_fitDialogs && m_fitDialogs->mapRunning(); })) {
    QWidget *form = findChild<QWidget *>(QStringLiteral("dialog200"));
    if (!form)
        form = this;
    if (QWidget *delta = control(mw::id::ShiftDelta))
        delta->setFont(guiResources.SymbolFont);
    // The queued call runs a command only after the control's own handler has returned. Qt drops
    // it if the window is destroyed before then.
    m_view = std::make_unique<mw::FormView>(
        *this, *form, loader, guiResources, [this](int id, int code) {
            QMetaObject::invokeMethod(
                this, [this, id, code] { onCommand(id, code); }, Qt::QueuedConnection);
        });
    // The presenter takes references to the view and the graph, so both must exist before it.
    m_graph = std::make_unique<Graph>(*this);
    m_presenter = std::make_unique<mw::MainPresenter>(app, *m_view, *m_graph);
    m_files = std::make_unique<mw::WindowFileHost>(
        DialogContext{loader, guiResources, app}, *this, *m_reader,
        [this](const std::string &path) { loadProject(path); });
    m_fitDialogs = std::make_unique<mw::WindowFitDialogs>(DialogContext{loader, guiResources, app},
                                                          *this, [this] { return graphWindow(); });
    // The statistics dialog hears of a spectrum going while it still exists.
    m_removalNotice = std::make_unique<mw::RemovalNotice>(
        *m_files, *m_presenter, [this](const orven::Spectrum *s) {
            if (orven::fittingui::StatisticsWindow *statistics = m_fitDialogs->statistics())
                statistics->spectrumRemoved(s);
        });
    m_commands = std::make_unique<mw::MainCommands>(*m_presenter, m_removalNotice.get());
    // The fitting and its dialogs need each other: the dialogs are made first, the fitting takes
    // them, and attach then gives them the fitting's group.
    m_fitting = std::make_unique<mw::FittingCommands>(*m_presenter, *m_fitDialogs);
    m_fitDialogs->attach(m_fitting->group());
    m_commands->setFitting(m_fitting.get());
    setAcceptDrops(true);
    platform::qt::SetProgressHandler(this, [this](int code, int done, int total) {
        m_presenter->reportProgress(code, done, total);
    });

    m_presenter->setUp(
        orven::ReadReferenceEnergies(orven::ReferenceEnergiesPath(app.SettingsPath)));
    placeFromSettings();
    // The window keeps the size its layout gives it.
    setFixedSize(sizeHint());
}

// Progress reports are cut off first, as they call the presenter. Resetting m_fitDialogs nulls the
// pointer before the dialogs are deleted, so onCommand already refuses a command that arrives
// during their destruction. The graph is released by hand because member order would destroy it
// after the presenter, which its callbacks use.
MainWindow::~MainWindow() {
    platform::qt::SetProgressHandler(this, {});
    // The statistics dialog goes while the fit it works on is still there; from here on no
    // command is obeyed.
    m_fitDialogs.reset();
    m_graph.reset();
}

void MainWindow::placeFromSettings() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen the default QSize is passed on, whose width and height are both -1.
    const QSize area = screen ? screen->size() : QSize();
    const std::string text =
        platform::ReadProfileString(m_app.SettingsPath, "Positions", "DialogBox", "0 0");
    const mw::WindowPosition at = mw::ParseWindowPosition(text, area.width(), area.height());
    move(at.x, at.y);
}

orven::ClosingState MainWindow::closingState() const {
    return {m_presenter->emptyState(), m_app.window.fitRepaint};
}

GraphWindow *MainWindow::graphWindow() const {
    return m_graph->window();
}

bool MainWindow::longRunActive() const {
    return m_runs->busy();
}

void MainWindow::onCommand(int id, int code) {
    // While a long computation runs, only its stop gesture acts.
    if (!m_fitDialogs || m_runs->busy())
        return;
    {
        // The scope is told whether the command starts a fit or a deconvolution. It ends with the
        // inner block, before the fitting follows the current spectrum.
        const mw::LongRuns::Scope run(*m_runs,
                                      id == mw::id::FitStart || id == mw::id::DeconvolutionStart);
        m_commands->onCommand(id, code);
    }
    m_fitting->followCurrent(id == mw::id::Replace);
}

void MainWindow::closeEvent(QCloseEvent *event) {
    // The spectra stay until the computation working on them has ended; then the window closes.
    if (m_runs->busy()) {
        event->ignore();
        m_runs->whenIdle([this] {
            // The window may have been closed by the time the run ends; it is then left alone.
            if (isVisible())
                close();
        });
        return;
    }
    // Only direct children are searched. Rejecting them ends each visible dialog as cancelled
    // before the graph window goes.
    for (QDialog *dialog : findChildren<QDialog *>(Qt::FindDirectChildrenOnly))
        if (dialog->isVisible())
            dialog->reject();
    m_graph->destroy();
    event->accept();
}

void MainWindow::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::RightButton || !m_commands->listCommands()) {
        DialogBase::mouseReleaseEvent(event);
        return;
    }
    // The pop-up is placed in screen coordinates, hence the global position.
    const QPoint at = event->globalPosition().toPoint();
    m_commands->listCommands()->rightButtonReleased(at.x(), at.y());
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event) {
    if (m_runs->busy()) {
        event->ignore();
        platform::Beep();
        return;
    }
    std::vector<std::string> files;
    // The drag was accepted for URLs of any kind, so the sorting happens here: a web address is
    // skipped, a local path is encoded the way the file system expects. With no local file among
    // them the list passed on is empty.
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            files.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    event->acceptProposedAction();
    if (m_commands->listCommands())
        m_commands->listCommands()->dropFiles(files);
    m_fitting->followCurrent();
}

void MainWindow::openAddDialog() {
    m_presenter->enterEmptyState();
    // The dialog opens over the shown window; a window closed meanwhile opens nothing.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (isVisible())
                onCommand(mw::id::Add, gui::Clicked);
        },
        Qt::QueuedConnection);
}

orven::ReaderHost &MainWindow::readerHost() {
    return *m_reader;
}

// The returned function captures this window and must not be called after it is gone.
orven::FormatDefiner MainWindow::formatDefiner() {
    return [this](const std::string &path) { return m_files->defineFormat(path); };
}

void MainWindow::leaveEmptyState() {
    m_presenter->leaveEmptyState();
}

// Limits are not checked here, unlike the recalculation the graph requests, which passes true.
void MainWindow::recalculate(orven::Spectrum &s, bool redraw) {
    m_presenter->recalculate(s, false, orven::StageFull,
                             redraw ? orven::RedrawFull : orven::RedrawNone);
}

void MainWindow::refreshAfterLoading() {
    m_presenter->refreshAfterLoading();
    m_fitting->followCurrent(true);
}

// The path is copied into both closures, since the caller's string may be gone when they run. The
// load waits first for the event loop, then for the end of a running computation.
void MainWindow::postLoadProject(const std::string &path) {
    QMetaObject::invokeMethod(
        this, [this, path] { m_runs->whenIdle([this, path] { loadProject(path); }); },
        Qt::QueuedConnection);
}

// The statistics dialog is told before the load, while the old spectra still exist. The last call
// makes the fitting follow the current spectrum whichever callbacks the load made; after a normal
// refresh it merely repeats what the adapter's refresh did.
void MainWindow::loadProject(const std::string &path) {
    orven::ProjectState state;
    // The project's analysis keeps the components the user keeps.
    state.kept = m_presenter->componentsMenu().kept();
    ProjectAdapter adapter(*this, state);
    if (orven::fittingui::StatisticsWindow *statistics = m_fitDialogs->statistics())
        statistics->projectLoaded();
    orven::LoadProject(m_app, path, state, adapter);
    m_fitting->followCurrent(true);
}
