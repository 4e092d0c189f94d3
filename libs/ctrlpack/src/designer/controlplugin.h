// The controls for Qt Designer: one custom-widget entry per window class of the library, in the
// library's order, collected by one plugin.
#pragma once

#include <QIcon>
#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

namespace ctrlpack {

struct ControlClass;

// Presents one entry of the class table to the designer; all its answers derive from that entry.
class ControlPlugin : public QObject, public QDesignerCustomWidgetInterface {
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)
public:
    ControlPlugin(const ControlClass &control, QObject *parent);

    QString name() const override;
    QString group() const override;
    QString toolTip() const override;
    QString whatsThis() const override;
    QString includeFile() const override;
    QIcon icon() const override;
    bool isContainer() const override { return false; }
    QWidget *createWidget(QWidget *parent) override;
    QString domXml() const override;

private:
    // Held by reference, so the entry must outlive the plugin; the library's static table does.
    const ControlClass &m_control;
    // Filled by icon(), which is const, hence mutable.
    mutable QIcon m_icon;
};

// The plugin's root object, which Qt creates without arguments when it loads the library. Its list
// is filled in the constructor and not changed afterwards.
class ControlCollection : public QObject, public QDesignerCustomWidgetCollectionInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
    Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)
public:
    explicit ControlCollection(QObject *parent = nullptr);

    QList<QDesignerCustomWidgetInterface *> customWidgets() const override { return m_plugins; }

private:
    // Does not own the entries; they are deleted as QObject children of the collection.
    QList<QDesignerCustomWidgetInterface *> m_plugins;
};

} // namespace ctrlpack
