#include "notebookpage.h"

#include "pageframe.h"

#include <QAccessible>
#include <QPainter>

LeafBody::LeafBody(QWidget *parent) : QWidget(parent) {
    // Only the frame is drawn; clicks go to whatever lies under or over the page.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LeafBody::setText(const QString &text) {
    if (text == m_text)
        return;
    m_text = text;
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void LeafBody::setActive(bool active) {
    if (active == m_active)
        return;
    m_active = active;
    update();
}

void LeafBody::paintEvent(QPaintEvent *) {
    QPainter p(this);
    leafbody::drawPageFrame(p, size(), palette(), m_active, currentTabRect());
}

std::optional<QRect> LeafBody::currentTabRect() const {
    // The tabs live in the other module: found by class name, asked through their property.
    if (const QWidget *dialog = parentWidget())
        for (const QObject *child : dialog->children())
            if (child && child->isWidgetType() && child->inherits("LeafHead") &&
                child->property("current").toBool())
                return static_cast<const QWidget *>(child)->geometry().translated(-pos());
    return std::nullopt;
}
