#include "fitting/ui/formcontrols.h"

#include <QLayout>
#include <QWidget>

namespace orven::fittingui {

QWidget *ReplaceControl(QWidget &form, int id, QWidget *replacement) {
    const QString name = QStringLiteral("id%1").arg(id);
    QWidget *standIn = form.findChild<QWidget *>(name);
    if (!standIn || !standIn->parentWidget()) {
        // The replacement belongs to this function from the call on, so it goes here too; callers
        // must use the returned pointer, not the one they passed.
        delete replacement;
        return nullptr;
    }
    QWidget *parent = standIn->parentWidget();
    replacement->setParent(parent);
    replacement->setObjectName(name);
    replacement->setMinimumSize(standIn->minimumSize());
    replacement->setMaximumSize(standIn->maximumSize());
    replacement->setSizePolicy(standIn->sizePolicy());
    replacement->setToolTip(standIn->toolTip());
    bool placed = false;
    if (QLayout *layout = parent->layout())
        if (QLayoutItem *item = layout->replaceWidget(standIn, replacement)) {
            delete item;
            placed = true;
        }
    if (!placed)
        replacement->setGeometry(standIn->geometry());
    replacement->setVisible(!standIn->isHidden());
    delete standIn;
    return replacement;
}

void SetTextColour(QWidget *w, const QColor &colour) {
    if (!w)
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    w->setPalette(p);
}

void SilenceControls(QWidget &dialog) {
    for (QWidget *w : dialog.findChildren<QWidget *>())
        w->blockSignals(true);
}

} // namespace orven::fittingui
