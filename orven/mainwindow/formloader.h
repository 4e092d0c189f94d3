// Builds windows from the program's .ui resources; classes Qt does not know are asked of the
// loaded widget modules.
#pragma once

#include <QUiLoader>

#include <vector>

class FormLoader : public QUiLoader {
public:
    using Factory = QWidget *(*)(const char *className, QWidget *parent);
    explicit FormLoader(std::vector<Factory> factories, QObject *parent = nullptr)
        : QUiLoader(parent), m_factories(std::move(factories)) {}

    /// The form of resource `resource` (e.g. ":/forms/mainwindow.ui") under `parent`.
    QWidget *loadForm(const QString &resource, QWidget *parent);

protected:
    QWidget *createWidget(const QString &className, QWidget *parent, const QString &name) override;

private:
    std::vector<Factory> m_factories;
};
