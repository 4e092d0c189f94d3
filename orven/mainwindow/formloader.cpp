/*
 * Loads forms from resources, falling back on plug-in factories for widget classes QUiLoader
 * cannot create.
 */
#include "formloader.h"

#include <QFile>
#include <QWidget>

QWidget *FormLoader::loadForm(const QString &resource, QWidget *parent) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return load(&file, parent);
}

QWidget *FormLoader::createWidget(const QString &className, QWidget *parent, const QString &name) {
    if (QWidget *w = QUiLoader::createWidget(className, parent, name))
        return w;
    QByteArray cls = className.toLatin1();
    // Factories are tried in order and the first widget wins; it is named here because factories
    // receive no name.
    for (Factory f : m_factories)
        if (QWidget *w = f(cls.constData(), parent)) {
            w->setObjectName(name);
            return w;
        }
    return nullptr;
}
