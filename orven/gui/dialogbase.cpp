/*
 * Builds a dialog around a form loaded by its resource number, routes the form's commands to
 * onCommand and lets registered guards refuse to close it. If the form cannot be loaded, the
 * constructor stops early and m_form stays null, which find() allows for. accept() and reject()
 * both end in done(), where the guards are asked.
 */
#include "dialogbase.h"

#include "commands.h"
#include "formloader.h"
#include "guiresources.h"
#include "qtplatform.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

constexpr int KeptVisible = 50; // pixels of a placed dialog that stay on the screen
constexpr int RedTextControl = 123;

// One list for all dialogs. As a local static it is created on first use, so guards can be added
// even during static initialisation.
std::vector<DialogBase::FinishGuard> &finishGuards() {
    static std::vector<DialogBase::FinishGuard> guards;
    return guards;
}

} // namespace

DialogBase::DialogBase(FormLoader &loader, int resource, const GuiResources &resources,
                       QWidget *owner)
    : QDialog(owner), m_resources(resources), m_resource(resource) {
    setObjectName(QStringLiteral("dialog%1").arg(resource));
    setFont(resources.NormalFont);
    QPalette face = palette();
    face.setBrush(QPalette::Window, face.button());
    setPalette(face);
    setAutoFillBackground(true);

    m_form = loader.loadDialog(resource, this);
    if (!m_form)
        return;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_form);
    setWindowTitle(m_form->windowTitle());
    if (QWidget *red = find(RedTextControl)) {
        QPalette p = red->palette();
        p.setColor(QPalette::WindowText, QColor(220, 0, 0));
        red->setPalette(p);
    }
    gui::ConnectCommands(m_form, [this](int id, int code) {
        if (m_alive)
            onCommand(id, code);
    });
}

DialogBase::~DialogBase() {
    m_alive = false;
    // The form goes while this part of the dialog still exists: its dying controls may still
    // send signals (an edit losing the focus), and the handler must find m_alive false.
    delete m_form;
}

QWidget *DialogBase::find(int id) const {
    if (!m_form)
        return nullptr;
    return m_form->findChild<QWidget *>(QStringLiteral("id%1").arg(id));
}

void DialogBase::placeAt(QPoint topLeft) {
    // screenAt gives null for a point outside every screen; the primary screen then takes the
    // dialog.
    QScreen *screen = QGuiApplication::screenAt(topLeft);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    QRect area = screen->availableGeometry();
    // With an area from 0 to 1919, x is held to 0 … 1869, so 1900 becomes 1869. The inner max
    // keeps the bounds in order on an area narrower than the margin.
    int x = std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - KeptVisible));
    int y = std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() - KeptVisible));
    move(x, y);
}

platform::Answer DialogBase::message(const std::string &text, const std::string &caption,
                                     platform::Icon icon, platform::Buttons buttons) {
    return platform::MessageBox(platform::qt::HandleOf(this), text, caption, icon, buttons);
}

void DialogBase::onCommand(int id, int code) {
    if (code != gui::Clicked)
        return;
    // Control 1 accepts only if canClose() agrees and otherwise does nothing; control 2 rejects
    // without asking it.
    if (id == 1 && canClose())
        accept();
    else if (id == 2)
        reject();
}

void DialogBase::addFinishGuard(FinishGuard guard) {
    std::vector<FinishGuard> &guards = finishGuards();
    // A guard added twice is still asked once.
    if (std::find(guards.begin(), guards.end(), guard) == guards.end())
        guards.push_back(guard);
}

void DialogBase::done(int result) {
    // Guards are asked in the order they were added, and the first refusal leaves the dialog open.
    // They do not learn the result, and must not add guards here, as that could invalidate the
    // loop's iterators.
    for (FinishGuard guard : finishGuards())
        if (!guard(this))
            return;
    QDialog::done(result);
}
