/*
 * Turns .ui resources into widget trees. loadForm hands the opened resource to QUiLoader, which
 * calls back createWidget for the widgets the form names; there the factories gathered by
 * ControlFactories are asked before Qt's own classes.
 */
#include "formloader.h"

#include "shell/libraries.h"

#include <QFile>
#include <QWidget>

QWidget *FormLoader::loadDialog(int number, QWidget *parent) {
    return loadForm(QStringLiteral(":/forms/dialog%1.ui").arg(number), parent);
}

QWidget *FormLoader::loadForm(const QString &resource, QWidget *parent) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return load(&file, parent);
}

QWidget *FormLoader::createWidget(const QString &className, QWidget *parent, const QString &name) {
    // The modules' classes first, so that the base class a form declares for them never
    // stands in.
    QByteArray cls = className.toLatin1();
    for (Factory f : m_factories)
        if (QWidget *w = f(cls.constData(), parent)) {
            // The factory is not given the name, and lookups such as findChild depend on it.
            w->setObjectName(name);
            return w;
        }
    return QUiLoader::createWidget(className, parent, name);
}

std::vector<FormLoader::Factory> ControlFactories(const orven::Libraries &libraries) {
    std::vector<FormLoader::Factory> factories;
    // Modules without the entry are skipped; the order here is the order createWidget asks in.
    for (const char *module : {"ctrlpack", "leafhead", "leafbody"})
        if (auto f =
                reinterpret_cast<FormLoader::Factory>(libraries.entry(module, "CreateControl")))
            factories.push_back(f);
    return factories;
}
