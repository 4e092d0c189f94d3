// The Qt Designer plugin on its own: it loads, offers the three classes in the library's order
// with their titles, descriptions and default style bits, and forms using them load through a
// QUiLoader that is only told where the plugin is.
#include "harness.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QPluginLoader>
#include <QUiLoader>
#include <QXmlStreamReader>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// A plugin that fails to load gives a null instance, which the cast passes on; the failure is
// recorded with the loader's message and an empty list is returned, so the caller has to check the
// size before indexing.
QList<QDesignerCustomWidgetInterface *> pluginClasses() {
    // Destroying the QPluginLoader does not unload the library, so the interfaces returned stay
    // usable after this local is gone.
    QPluginLoader loader(QStringLiteral(CTRLPACK_DESIGNER_PLUGIN));
    auto *collection = qobject_cast<QDesignerCustomWidgetCollectionInterface *>(loader.instance());
    EXPECT_NE(collection, nullptr) << loader.errorString().toStdString();
    return collection ? collection->customWidgets() : QList<QDesignerCustomWidgetInterface *>();
}

// The properties a domXml entry gives its widget, as text.
std::map<QString, QString> domProperties(const QString &xml) {
    std::map<QString, QString> properties;
    QXmlStreamReader reader(xml);
    QString property;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        // A number is stored under the name of the property last opened, a width or height under
        // its own tag name. So a styleBits property holding the number 2 gives "styleBits" = "2",
        // while a geometry's width gives "width". readElementText leaves the reader on the
        // matching end tag, which has the same name, so the key is right whichever side of the
        // assignment runs first.
        if (reader.name() == QLatin1String("property"))
            property = reader.attributes().value(QLatin1String("name")).toString();
        else if (reader.name() == QLatin1String("number") ||
                 reader.name() == QLatin1String("width") ||
                 reader.name() == QLatin1String("height"))
            properties[reader.name() == QLatin1String("number") ? property
                                                                : reader.name().toString()] =
                reader.readElementText();
    }
    // atEnd() is also true after a parse error, so the loop ends on broken XML as well; this tells
    // the two cases apart.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return properties;
}

struct Expected {
    const char *name, *title, *description;
    const char *styleBits; ///< null: the class has no style bits
};

TEST(DesignerPlugin, ListsTheClassesInOrder) {
    const Expected expected[] = {
        {"ScrollButtons", "Scroll Buttons Control", "Scroll Button", "2"},
        {"FlatButton", "Flat Button Control", "Flat Button", nullptr},
        {"ReliefFrame", "Relief Frame Control", "Relief Frame", "3"},
    };
    const auto classes = pluginClasses();
    // The loop below indexes three entries, so a shorter list has to stop the test here.
    ASSERT_EQ(classes.size(), 3);
    for (int k = 0; k < 3; ++k) {
        const Expected &e = expected[k];
        QDesignerCustomWidgetInterface *c = classes[k];
        EXPECT_EQ(c->name(), QLatin1String(e.name));
        EXPECT_EQ(c->toolTip(), QLatin1String(e.description));
        EXPECT_TRUE(c->whatsThis().contains(QLatin1String(e.title))) << e.name;
        EXPECT_FALSE(c->isContainer());

        const auto properties = domProperties(c->domXml());
        // Checks both directions: a class with style bits must list them in its XML, and
        // FlatButton, whose entry is null, must not.
        EXPECT_EQ(properties.count(QStringLiteral("styleBits")), e.styleBits ? 1u : 0u) << e.name;
        if (e.styleBits) {
            EXPECT_EQ(properties.at(QStringLiteral("styleBits")), QLatin1String(e.styleBits));
        }
        // 9 × 12 dialog units: a narrow, upright control of a few characters' size.
        const int width = properties.at(QStringLiteral("width")).toInt();
        const int height = properties.at(QStringLiteral("height")).toInt();
        EXPECT_GT(width, 8) << e.name;
        EXPECT_GT(height, width) << e.name;

        // Made without a parent, so the pointer owns the widget, while the interface `c` still
        // belongs to the plugin.
        std::unique_ptr<QWidget> w(c->createWidget(nullptr));
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(w->metaObject()->className(), e.name);
        // The tool picture is a new control drawn small: its shadow lines show.
        const QImage icon = c->icon().pixmap(22, 22).toImage();
        // Going through rgb() reduces the palette colour to an opaque 8-bit one, the form in which
        // it can be matched with pixels.
        const QColor shadow(w->palette().color(QPalette::Dark).rgb());
        EXPECT_GT(gui_test::countPixels(icon, shadow), 0) << e.name;
    }
}

// There is no customwidgets section here, so the class names have to be resolved by the plugin.
// The frame has no geometry, as only its properties are checked.
const char *const Form = R"(<ui version="4.0">
 <widget class="QWidget" name="Form">
  <widget class="ScrollButtons" name="id244">
   <property name="geometry"><rect><x>0</x><y>0</y><width>12</width><height>20</height></rect></property>
   <property name="styleBits"><number>6</number></property>
  </widget>
  <widget class="ReliefFrame" name="id55">
   <property name="styleBits"><number>1</number></property>
   <property name="text"><string>2</string></property>
  </widget>
 </widget>
</ui>
)";

TEST(DesignerPlugin, FormsLoadThroughThePlugin) {
    QUiLoader loader;
    // Dropping the default search paths first keeps a copy of the plugin installed elsewhere from
    // answering instead. The loader takes directories, so absolutePath() is used to cut the file
    // name off.
    loader.clearPluginPaths();
    loader.addPluginPath(QFileInfo(QStringLiteral(CTRLPACK_DESIGNER_PLUGIN)).absolutePath());
    EXPECT_TRUE(loader.availableWidgets().contains(QStringLiteral("ReliefFrame")));

    QByteArray bytes(Form);
    QBuffer buffer(&bytes);
    std::unique_ptr<QWidget> form(loader.load(&buffer));
    ASSERT_NE(form, nullptr) << loader.errorString().toStdString();
    auto *scroll = form->findChild<QWidget *>(QStringLiteral("id244"));
    ASSERT_NE(scroll, nullptr);
    // The real class is checked as well as the pointer, because findChild was only asked for a
    // QWidget and would accept a plain one with that name.
    EXPECT_STREQ(scroll->metaObject()->className(), "ScrollButtons");
    EXPECT_EQ(scroll->property("styleBits").toInt(), 6);
    auto *frame = form->findChild<QWidget *>(QStringLiteral("id55"));
    ASSERT_NE(frame, nullptr);
    EXPECT_STREQ(frame->metaObject()->className(), "ReliefFrame");
    EXPECT_EQ(frame->property("styleBits").toInt(), 1);
    EXPECT_EQ(frame->property("text").toString(), QStringLiteral("2"));
}

} // namespace
