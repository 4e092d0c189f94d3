/*
 * Describes each library control to Qt Designer and creates it there. ControlCollection makes one
 * ControlPlugin per entry of the class table, and each plugin answers from its entry. Texts and
 * default sizes are computed on request, while the icon is kept after its first drawing.
 */
#include "controlplugin.h"

#include "accessibility.h"
#include "controlclasses.h"
#include "dialogunits.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include <memory>

namespace ctrlpack {

ControlPlugin::ControlPlugin(const ControlClass &control, QObject *parent)
    : QObject(parent), m_control(control) {}

QString ControlPlugin::name() const {
    return QLatin1String(m_control.name);
}

QString ControlPlugin::group() const {
    return QStringLiteral("ORVEN controls");
}

QString ControlPlugin::toolTip() const {
    return QLatin1String(m_control.description);
}

QString ControlPlugin::whatsThis() const {
    return QStringLiteral("%1: %2").arg(QLatin1String(m_control.title),
                                        QLatin1String(m_control.description));
}

QString ControlPlugin::includeFile() const {
    return QStringLiteral("ctrlpack.h");
}

// The tool picture is the control itself, as a new one looks.
QIcon ControlPlugin::icon() const {
    // Drawn on the first request rather than in the constructor, because it takes a live widget.
    if (m_icon.isNull()) {
        std::unique_ptr<QWidget> sample(m_control.create(nullptr));
        // The property is set by name because the sample is known only as a QWidget. Classes
        // without style bits are skipped, or they would gain a stray dynamic property.
        if (m_control.defaultStyleBits)
            sample->setProperty("styleBits", *m_control.defaultStyleBits);
        sample->resize(22, 22);
        m_icon = QIcon(sample->grab());
    }
    return m_icon;
}

QWidget *ControlPlugin::createWidget(QWidget *parent) {
    return m_control.create(parent);
}

// The description of a freshly dropped control. Without default style bits the property element is
// empty and vanishes from the XML.
QString ControlPlugin::domXml() const {
    const QSize size = dialogUnitsToPixels(m_control.defaultSize, QApplication::font());
    QString style;
    if (m_control.defaultStyleBits)
        style = QStringLiteral("<property name=\"styleBits\"><number>%1</number></property>")
                    .arg(*m_control.defaultStyleBits);
    QString objectName = QLatin1String(m_control.name);
    // ScrollButtons becomes scrollButtons. The class name must not be empty.
    objectName[0] = objectName[0].toLower();
    return QStringLiteral("<ui language=\"c++\"><widget class=\"%1\" name=\"%2\">"
                          "<property name=\"geometry\"><rect><x>0</x><y>0</y>"
                          "<width>%3</width><height>%4</height></rect></property>%5"
                          "</widget></ui>")
        .arg(QLatin1String(m_control.name), objectName)
        .arg(size.width())
        .arg(size.height())
        .arg(style);
}

// The plugins are children of the collection and are deleted with it.
ControlCollection::ControlCollection(QObject *parent) : QObject(parent) {
    installAccessibility();
    for (const ControlClass &control : controlClasses())
        m_plugins.append(new ControlPlugin(control, this));
}

} // namespace ctrlpack
