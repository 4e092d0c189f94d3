/*
 * Connects the platform's hooks for message boxes, bell, stop polling and progress to Qt widgets.
 * After InstallQtSinks, a box request is turned into a QMessageBox, run modally, and the button
 * pressed is turned back into an Answer. A computation's stop poll runs the event loop for a
 * moment while an application-wide filter holds back input. Progress is looked up by widget in one
 * map that SetProgressHandler fills, and a report for a widget without an entry is dropped.
 */
#include "qtplatform.h"

#include "platform/messages.h"
#include "platform/progress.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <map>

namespace platform::qt {
namespace {

QMessageBox::StandardButtons standardButtons(Buttons b) {
    switch (b) {
    case Buttons::Ok:
        return QMessageBox::Ok;
    case Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case Buttons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

Answer answerOf(int button) {
    switch (button) {
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Abort:
        return Answer::Abort;
    case QMessageBox::Retry:
        return Answer::Retry;
    case QMessageBox::Ignore:
        return Answer::Ignore;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    // Covers the Ok button and any button that standardButtons does not offer.
    default:
        return Answer::Ok;
    }
}

QMessageBox::Icon iconOf(Icon i) {
    switch (i) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Stop:
        return QMessageBox::Critical;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Texts are bytes: UTF-8 where they are valid, Latin-1 otherwise.
QString fromBytes(const std::string &s) {
    // fromUtf8 puts U+FFFD in place of malformed bytes, so finding one means the text is not
    // UTF-8: a lone byte E9 fails here and is read again as Latin-1 "é".
    QString u = QString::fromUtf8(s);
    return u.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(s) : u;
}

Answer showBox(const MessageRequest &r) {
    QMessageBox box(iconOf(r.icon), fromBytes(r.caption), fromBytes(r.text),
                    standardButtons(r.buttons), WidgetOf(r.owner));
    return answerOf(box.exec());
}

// While a computation polls, user input is held back from the widgets: an Escape key or a
// left-button press inside the polled window is remembered, everything else is dropped, and
// paint and timer events run.
class StopFilter : public QObject {
public:
    bool poll(QWidget *window) {
        m_window = window;
        m_stop = false;
        m_active = true;
        // Input that arrived between polls is still queued and is delivered here, with the filter
        // active. The 20 ms bound keeps a steady flow of events from holding up the computation.
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        m_active = false;
        return std::exchange(m_stop, false);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (!m_active)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && inWindow(watched))
                m_stop = true;
            // Swallowed whether or not it counted as a stop, so no widget can react to input in
            // the middle of a computation.
            return true;
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && inWindow(watched))
                m_stop = true;
            return true;
        case QEvent::KeyRelease:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Shortcut:
            return true;
        default:
            return false;
        }
    }

private:
    // False for an object that is not a widget, and for everything when the poll was made without
    // a window.
    bool inWindow(QObject *watched) const {
        auto *w = qobject_cast<QWidget *>(watched);
        return w && m_window && (w == m_window || m_window->isAncestorOf(w));
    }
    // Turns null by itself if the widget is destroyed while its events run.
    QPointer<QWidget> m_window;
    bool m_stop = false;
    bool m_active = false;
};

std::map<QWidget *, std::function<void(int, int, int)>> &progressHandlers() {
    static std::map<QWidget *, std::function<void(int, int, int)>> handlers;
    return handlers;
}

} // namespace

void InstallQtSinks() {
    // Installing is the way to learn what was there before, so the Qt responder goes in first and
    // an earlier one is then put back.
    MessageResponder previous = SetMessageResponder(showBox);
    if (previous)
        SetMessageResponder(previous);
    SetBeeper([] { QApplication::beep(); });
    auto *filter = new StopFilter;
    // The application owns the filter and deletes it; the poller below holds only a plain pointer
    // to it.
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
    SetStopPoller([filter](Window w) { return filter->poll(WidgetOf(w)); });
    SetProgressSink([](Window w, int code, int done, int total) {
        auto it = progressHandlers().find(WidgetOf(w));
        if (it != progressHandlers().end())
            it->second(code, done, total);
    });
}

void SetProgressHandler(QWidget *window, std::function<void(int, int, int)> handler) {
    // An empty function is erased rather than stored, so whatever the progress sink finds can be
    // called.
    if (handler)
        progressHandlers()[window] = std::move(handler);
    else
        progressHandlers().erase(window);
}

} // namespace platform::qt
