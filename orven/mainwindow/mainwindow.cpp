#include "mainwindow.h"

#include "formloader.h"
#include "graphview.h"
#include "qtplatform.h"

#include "lfn/paths.h"
#include "processing/recalculate.h"
#include "spectra/project.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

// The "Wrong data" question of the reader: which rows of bad currents to keep.
class MainWindow::WrongDataDialog : public orven::ReaderHost {
public:
    explicit WrongDataDialog(MainWindow &window) : m_window(window) {}
    Window owner() override { return m_window.window(); }
    orven::WrongDataAnswer askWrongData(const std::string &message) override {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Wrong data"),
                        QString::fromUtf8(message), QMessageBox::NoButton, &m_window);
        QPushButton *skipPoint =
            box.addButton(QStringLiteral("Skip this point"), QMessageBox::AcceptRole);
        QPushButton *setEnd =
            box.addButton(QStringLiteral("Set the spectrum end here"), QMessageBox::AcceptRole);
        box.addButton(QStringLiteral("Skip this spectrum"), QMessageBox::RejectRole);
        box.exec();
        if (box.clickedButton() == skipPoint)
            return orven::WrongDataAnswer::SkipPoint;
        if (box.clickedButton() == setEnd)
            return orven::WrongDataAnswer::SetEndHere;
        return orven::WrongDataAnswer::SkipSpectrum;
    }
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
    explicit ProjectAdapter(MainWindow &window) : m_window(window) {}
    orven::ReaderHost &readerHost() override { return m_window.readerHost(); }
    void leaveEmptyState() override { m_window.leaveEmptyState(); }
    void recalculate(orven::Spectrum &s, bool redraw) override { m_window.recalculate(s, redraw); }
    void refreshAfterLoading() override { m_window.refreshAfterLoading(); }
    void forgetSpectra() override { m_window.m_graph->show(nullptr, nullptr, false); }
    void enterEmptyState() override { m_window.enterEmptyState(); }

private:
    MainWindow &m_window;
};

MainWindow::MainWindow(orven::AppState &app, FormLoader &loader)
    : m_app(app), m_resources(MakeGuiResources(app)),
      m_reader(std::make_unique<WrongDataDialog>(*this)) {
    m_form = loader.loadForm(QStringLiteral(":/forms/dialog200.ui"), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_form) {
        layout->addWidget(m_form);
        m_header = m_form->findChild<QLabel *>(QStringLiteral("id209"));
    }
    resize(800, 600);
    m_graph = new GraphView(this);
    layout->addWidget(m_graph, 1);
    m_onlyCurrentVisible = app.window.onlyCurrentVisible;
    setWindowTitle(QStringLiteral("ORVEN"));
}

MainWindow::~MainWindow() = default;

Window MainWindow::window() {
    return platform::qt::HandleOf(this);
}

orven::ClosingState MainWindow::closingState() const {
    return {m_emptyState, m_app.window.fitRepaint};
}

orven::ReaderHost &MainWindow::readerHost() {
    return *m_reader;
}

void MainWindow::postLoadProject(const std::string &path) {
    QMetaObject::invokeMethod(
        this, [this, path] { loadProject(path); }, Qt::QueuedConnection);
}

void MainWindow::loadProject(const std::string &path) {
    orven::ProjectState state;
    ProjectAdapter adapter(*this);
    orven::LoadProject(m_app, path, state, adapter);
    m_onlyCurrentVisible = state.onlyCurrentVisible;
    refreshAfterLoading();
}

void MainWindow::enterEmptyState() {
    m_emptyState = true;
    m_app.CurrentSpectrum = m_app.DefaultSpectrum.get();
    refreshAfterLoading();
}

void MainWindow::recalculate(orven::Spectrum &s, bool redraw) {
    orven::ProcessingContext context{m_app.Spectra, *this};
    orven::Recalculate(context, s, false, orven::StageFull,
                       redraw ? orven::RedrawFull : orven::RedrawNone);
}

void MainWindow::redraw(int) {
    m_graph->invalidate();
}

void MainWindow::refreshAfterLoading() {
    const orven::Spectrum *current = m_app.CurrentSpectrum;
    if (m_header) {
        QString text;
        if (current && current != m_app.DefaultSpectrum.get())
            text = QString::fromStdString(orven::LongFileNameOf(current->FileName) + "    " +
                                          current->Description);
        m_header->setText(text);
    }
    m_graph->show(&m_app.Spectra, current, m_onlyCurrentVisible);
}
