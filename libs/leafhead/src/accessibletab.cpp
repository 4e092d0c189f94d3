/*
 * Gives Qt's accessibility layer an interface for tabs. Qt asks the installed factory by class
 * name; queries about the resulting object go back to the live tab, so no title or state is cached
 * here. A press runs through click(), the same path as the mouse.
 */
#include "accessibletab.h"

#include "notebooktab.h"

#include <QAccessibleWidget>
#include <QRegularExpression>

namespace leafhead {
namespace {

class AccessibleTab : public QAccessibleWidget {
public:
    explicit AccessibleTab(LeafHead *tab) : QAccessibleWidget(tab, QAccessible::PageTab) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        // "&Fit" shows as "Fit" with an underlined F; "&&" shows one ampersand.
        static const QRegularExpression mnemonic(QStringLiteral("&(.)"));
        // Matches are taken from left to right without overlap: "A && &Fit" becomes "A & Fit".
        return tab()->text().replace(mnemonic, QStringLiteral("\\1"));
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = tab()->isCurrent();
        return s;
    }

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override {
        if (action == pressAction())
            tab()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    LeafHead *tab() const { return static_cast<LeafHead *>(widget()); }
};

QAccessibleInterface *tabInterface(const QString &className, QObject *object) {
    if (className != QLatin1String("LeafHead"))
        return nullptr;
    auto *tab = qobject_cast<LeafHead *>(object);
    return tab ? new AccessibleTab(tab) : nullptr;
}

struct FactoryInstallation {
    FactoryInstallation() { QAccessible::installFactory(tabInterface); }
    ~FactoryInstallation() { QAccessible::removeFactory(tabInterface); }
};
// Construction installs the factory and destruction removes it, so Qt keeps no pointer into an
// unloaded module.
const FactoryInstallation installation;

} // namespace

void reportSelectionChange(QWidget *tab) {
    QAccessible::State changed;
    changed.selected = true;
    // The event says which flag changed, not its new value; readers fetch that through state(), so
    // update the current tab before calling this.
    QAccessibleStateChangeEvent event(tab, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace leafhead
