/*
 * Keeps a process-wide map from dialog to current tab. An entry is made by the first
 * setCurrentTab, may then hold null, and is erased by the dialog's destroyed signal.
 */
#include "currenttab.h"

#include "notebooktab.h"

#include <QPointer>

#include <map>

namespace leafhead {
namespace {

// QPointer: a tab that goes without saying so still never leaves a dangling entry.
std::map<const QObject *, QPointer<LeafHead>> &registry() {
    static std::map<const QObject *, QPointer<LeafHead>> tabs;
    return tabs;
}

void forgetDialog(QObject *dialog) {
    registry().erase(dialog);
}

} // namespace

LeafHead *currentTab(const QWidget *dialog) {
    auto entry = registry().find(dialog);
    return entry == registry().end() ? nullptr : entry->second.data();
}

void setCurrentTab(QWidget *dialog, LeafHead *tab) {
    // Only a new entry connects the signal. Dropping a tab keeps its entry, so later calls add no
    // second connection.
    auto [entry, added] = registry().try_emplace(dialog);
    if (added)
        QObject::connect(dialog, &QObject::destroyed, &forgetDialog);
    entry->second = tab;
}

bool dropCurrentTab(const QWidget *dialog, const LeafHead *tab) {
    auto entry = registry().find(dialog);
    if (entry == registry().end() || entry->second != tab)
        return false;
    entry->second = nullptr;
    return true;
}

} // namespace leafhead
