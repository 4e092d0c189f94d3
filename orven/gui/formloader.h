// Builds windows from the program's .ui resources; classes Qt does not know are asked of the
// loaded control modules.
#pragma once

#include <QUiLoader>

#include <vector>

namespace orven {
class Libraries;
}

class FormLoader : public QUiLoader {
public:
    using Factory = QWidget *(*)(const char *className, QWidget *parent);
    explicit FormLoader(std::vector<Factory> factories, QObject *parent = nullptr)
        : QUiLoader(parent), m_factories(std::move(factories)) {}

    /// The form of dialog resource `number` (":/forms/dialog<number>.ui") under `parent`;
    /// null when the program has no such form.
    QWidget *loadDialog(int number, QWidget *parent);
    /// The form of resource `resource` under `parent`, null when it cannot be read.
    QWidget *loadForm(const QString &resource, QWidget *parent);

protected:
    QWidget *createWidget(const QString &className, QWidget *parent, const QString &name) override;

private:
    std::vector<Factory> m_factories;
};

/// The control factories (CreateControl) of the bound modules that have controls.
std::vector<FormLoader::Factory> ControlFactories(const orven::Libraries &libraries);
