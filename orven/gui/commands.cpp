/*
 * Walks the widgets below a form and wires each one that has an identifier to a single handler,
 * which gets the identifier and a code. A notify(int) signal is looked for first and passes on the
 * control's own code; failing that, the Qt class decides which signals are connected and which
 * code each reports. Widgets inside an identified control are passed over.
 */
#include "commands.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace gui {
namespace {

// Carries a module control's notify(int) to the handler; the module's classes are not linked
// into the program, so the signal is found by its signature.
class NotifyRelay : public QObject {
    Q_OBJECT
public:
    // The control becomes the parent, so the relay is deleted together with it and needs no other
    // owner.
    NotifyRelay(QObject *control, int id, CommandHandler handler)
        : QObject(control), m_id(id), m_handler(std::move(handler)) {}
    Q_INVOKABLE void relay(int code) { m_handler(m_id, code); }

private:
    int m_id;
    CommandHandler m_handler;
};

bool connectNotify(QWidget *w, int id, const CommandHandler &handler) {
    const QMetaObject *meta = w->metaObject();
    int signal = meta->indexOfSignal("notify(int)");
    if (signal < 0)
        return false;
    auto *relay = new NotifyRelay(w, id, handler);
    // The look-up works by text and needs Q_INVOKABLE on relay: renaming the method or changing
    // its parameter would break the connection at run time, not at compile time.
    QMetaMethod slot =
        relay->metaObject()->method(relay->metaObject()->indexOfMethod("relay(int)"));
    QObject::connect(w, meta->method(signal), relay, slot);
    return true;
}

void connectQtControl(QWidget *w, int id, const CommandHandler &handler) {
    // Builds a slot without parameters that holds its own copies of the identifier and the
    // handler. Qt lets a slot ignore a signal's arguments, so it fits clicked(bool) and
    // activated(int) alike.
    auto report = [id, handler](int code) { return [id, handler, code] { handler(id, code); }; };
    if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        QObject::connect(b, &QAbstractButton::clicked, b, report(Clicked));
    } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
        // textEdited is not emitted by setText, so filling the edit from code sends no
        // EditChanged.
        QObject::connect(e, &QLineEdit::textEdited, e, report(EditChanged));
        QObject::connect(e, &QLineEdit::editingFinished, e, report(FocusLost));
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
        QObject::connect(p, &QPlainTextEdit::textChanged, p, report(EditChanged));
    } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
        QObject::connect(t, &QTextEdit::textChanged, t, report(EditChanged));
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        QObject::connect(c, &QComboBox::activated, c, report(SelectionChanged));
        if (c->isEditable())
            QObject::connect(c, &QComboBox::editTextChanged, c, report(EditChangedText));
    } else if (auto *l = qobject_cast<QListWidget *>(w)) {
        QObject::connect(l, &QListWidget::itemSelectionChanged, l, report(SelectionChanged));
        QObject::connect(l, &QListWidget::itemDoubleClicked, l, report(DoubleClicked));
    } else if (auto *s = qobject_cast<QAbstractSlider *>(w)) {
        // Emitted when sliderPosition() is already new but value() is still old, so a handler that
        // needs the new position must read sliderPosition().
        QObject::connect(s, &QAbstractSlider::actionTriggered, s,
                         [id, handler](int action) { handler(id, ScrollAction + action); });
    }
}

} // namespace

int ControlId(const QObject *control) {
    const QString name = control->objectName();
    if (!name.startsWith(QLatin1String("id")))
        return 0;
    bool ok = false;
    // "id12" gives 12; "id", "id0", "id-3" and "id12a" all give 0.
    int id = name.mid(2).toInt(&ok);
    return ok && id > 0 ? id : 0;
}

// The parts of a control (the arrows of a scroll-buttons control, the line edit of a combo box)
// report through the control.
bool insideControl(const QWidget *w, const QWidget *form) {
    // The walk stops at the form without testing it, so an identifier on the form itself does not
    // silence its controls.
    for (const QWidget *p = w->parentWidget(); p && p != form; p = p->parentWidget())
        if (ControlId(p) != 0)
            return true;
    return false;
}

void ConnectCommands(QWidget *form, const CommandHandler &handler) {
    // Covers the widgets that exist now, at any depth. A second call for the same form would
    // connect them again and run the handler twice for each signal.
    for (QWidget *w : form->findChildren<QWidget *>()) {
        int id = ControlId(w);
        if (id == 0 || insideControl(w, form))
            continue;
        if (!connectNotify(w, id, handler))
            connectQtControl(w, id, handler);
    }
}

} // namespace gui

#include "commands.moc"
