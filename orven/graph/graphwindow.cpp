#include "graphwindow.h"

#include "graphview.h"

#include <QVBoxLayout>

namespace {

constexpr int DefaultWidth = 640;

} // namespace

GraphWindow::GraphWindow(QWidget *owner) : QWidget(owner, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("graph"));
    setWindowTitle(QStringLiteral("μ(E)"));
    m_view = new GraphView(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

void GraphWindow::showSpectra(const orven::SpectrumList *spectra, const orven::Spectrum *current,
                              bool onlyCurrent) {
    m_view->show(spectra, current, onlyCurrent);
}

void GraphWindow::redraw(int) {
    // Every command redraws the whole picture from the spectra.
    m_view->invalidate();
}

void GraphWindow::placeBeside(const QRect &frame) {
    move(frame.right() + 1, frame.top());
    resize(DefaultWidth, frame.height());
}
