#include "mainwindow.h"

#include "formloader.h"

#include <QVBoxLayout>

MainWindow::MainWindow(orven::AppState &app, FormLoader &loader)
    : m_app(app), m_resources(MakeGuiResources(app)) {
    m_form = loader.loadForm(QStringLiteral(":/forms/mainwindow.ui"), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_form) {
        layout->addWidget(m_form);
        resize(m_form->size());
    }
    setWindowTitle(QStringLiteral("ORVEN"));
}

orven::ClosingState MainWindow::closingState() const {
    return {m_emptyState, m_app.window.fitRepaint};
}
