/*
 * Finds a dialog's controls by the number in their object names. controlId parses one name, and
 * controlsInIdOrder uses it to filter and sort the direct children.
 */
#include "dialogcontrols.h"

#include <QWidget>

#include <algorithm>

namespace leafhead {

int controlId(const QWidget *control) {
    const QString name = control->objectName();
    // At most five digits get through, so the value stays within 99999 and cannot overflow.
    // "id042" gives 42, while "id70000" is parsed and then refused by the upper limit.
    if (!name.startsWith(QLatin1String("id")) || name.size() == 2 || name.size() > 7)
        return 0;
    int id = 0;
    for (qsizetype i = 2; i < name.size(); ++i) {
        const char16_t digit = name[i].unicode();
        if (digit < u'0' || digit > u'9')
            return 0;
        id = id * 10 + (digit - u'0');
    }
    return id <= 65534 ? id : 0;
}

std::vector<QWidget *> controlsInIdOrder(const QWidget *dialog, const char *className) {
    std::vector<std::pair<int, QWidget *>> found;
    if (dialog)
        for (QObject *child : dialog->children()) {
            // A dialog that is deleting its children leaves null entries for those already gone.
            if (!child || !child->isWidgetType() || !child->inherits(className))
                continue;
            auto *control = static_cast<QWidget *>(child);
            if (int id = controlId(control))
                found.emplace_back(id, control);
        }
    // Controls sharing an identifier keep their order among the children.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<QWidget *> controls;
    for (const auto &entry : found)
        controls.push_back(entry.second);
    return controls;
}

} // namespace leafhead
