/*
 * Builds the windows and controls that tests work on, records the controls' notifications and
 * plays mouse input to them. A test first makes a window, which is shown and exposed before it is
 * handed back, then puts controls in it. The mouse functions depend on that order, since they send
 * events to the native window behind the top-level widget and not to the control. Each one
 * converts the control's point to window coordinates first.
 */
#include "controls.h"

#include "ctrlpack.h"

#include <QCursor>
#include <QMetaMethod>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace ctrlpack_test {
namespace {

QMetaMethod notifySignal(const QObject *control) {
    const QMetaObject *meta = control->metaObject();
    return meta->method(meta->indexOfSignal("notify(int)"));
}

// `at` goes in as a point in `w` and comes out as one in its top-level window: (5, 5) in a control
// placed at (10, 10) becomes (15, 15).
QWindow *windowOf(QWidget *w, QPoint &at) {
    QWidget *top = w->window();
    at = w->mapTo(top, at);
    return top->windowHandle();
}

} // namespace

std::unique_ptr<QWidget> makeWindow(QSize size) {
    auto window = std::make_unique<QWidget>();
    QPalette pal = window->palette();
    pal.setColor(QPalette::Button, Face);
    pal.setColor(QPalette::Light, Light);
    pal.setColor(QPalette::Dark, Shadow);
    pal.setColor(QPalette::Window, Background);
    // Only the disabled group gets the grey text; the calls above set their colour for all groups.
    pal.setColor(QPalette::Disabled, QPalette::Text, GreyText);
    window->setPalette(pal);
    window->resize(size);
    // The pointer starts far from the controls, so that none of them starts hovered.
    QCursor::setPos(window->screen()->geometry().bottomRight());
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
}

QWidget *makeControl(const char *className, QWidget *parent, QRect geometry) {
    QWidget *w = CreateControl(className, parent);
    EXPECT_NE(w, nullptr) << className;
    if (w) {
        w->setGeometry(geometry);
        // A child added to a window that is already visible stays hidden until it is shown itself.
        w->show();
    }
    return w;
}

// The spy connects through the meta-object, as `control` is only known as a QWidget here.
Notifications::Notifications(QWidget *control) : m_spy(control, notifySignal(control)) {
    EXPECT_TRUE(m_spy.isValid()) << control->metaObject()->className() << " has no notify(int)";
}

std::vector<int> Notifications::codes() const {
    std::vector<int> codes;
    for (const QList<QVariant> &arguments : m_spy)
        codes.push_back(arguments.at(0).toInt());
    return codes;
}

void windowPress(QWidget *w, QPoint at) {
    QWindow *window = windowOf(w, at);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
}

void windowMove(QWidget *w, QPoint at) {
    QWindow *window = windowOf(w, at);
    QTest::mouseMove(window, at);
}

void windowRelease(QWidget *w, QPoint at) {
    QWindow *window = windowOf(w, at);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
}

void windowClick(QWidget *w, QPoint at) {
    QWindow *window = windowOf(w, at);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace ctrlpack_test
