/*
 * Keeps a table from widget class names to accessible roles and answers Qt's accessibility queries
 * from it.
 */
#include "fitting/ui/accessibleroles.h"

#include <QAccessibleWidget>
#include <QWidget>

#include <map>
#include <string>

namespace orven::fittingui {
namespace {

std::map<std::string, QAccessible::Role> &roles() {
    static std::map<std::string, QAccessible::Role> known;
    return known;
}

QAccessibleInterface *interfaceOf(const QString &className, QObject *object) {
    const auto found = roles().find(className.toStdString());
    auto *widget = qobject_cast<QWidget *>(object);
    // Null tells Qt that this factory does not handle the object.
    if (found == roles().end() || !widget)
        return nullptr;
    return new QAccessibleWidget(widget, found->second);
}

} // namespace

void RegisterAccessibleRole(const char *className, QAccessible::Role role) {
    // Tested before the insertion, so the factory is installed with the first role only.
    if (roles().empty())
        QAccessible::installFactory(interfaceOf);
    roles()[className] = role;
}

} // namespace orven::fittingui
