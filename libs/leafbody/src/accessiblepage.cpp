// What screen readers and UI-test tools see of a page: a pane named by the page's text. The
// interface factory is installed while the module is loaded.
#include "notebookpage.h"

#include <QAccessibleWidget>

namespace {

class AccessiblePage : public QAccessibleWidget {
public:
    explicit AccessiblePage(LeafBody *page) : QAccessibleWidget(page, QAccessible::Pane) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return static_cast<const LeafBody *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *pageInterface(const QString &className, QObject *object) {
    if (className != QLatin1String("LeafBody"))
        return nullptr;
    auto *page = qobject_cast<LeafBody *>(object);
    return page ? new AccessiblePage(page) : nullptr;
}

struct FactoryInstallation {
    FactoryInstallation() { QAccessible::installFactory(pageInterface); }
    ~FactoryInstallation() { QAccessible::removeFactory(pageInterface); }
};
const FactoryInstallation installation;

} // namespace
