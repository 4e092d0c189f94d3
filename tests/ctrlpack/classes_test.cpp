// The module's class list and factory, and a form with the controls built the way the
// program's form loader builds it.
#include "controls.h"
#include "ctrlpack.h"

#include <QBuffer>
#include <QUiLoader>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The order is part of what is tested: ListedInOrder compares the whole vector with the module's
// listing, so the same names in another order fail.
const std::vector<std::string> ClassNames = {"ScrollButtons", "FlatButton", "ReliefFrame"};

TEST(ControlClasses, ListedInOrder) {
    const char *names[8] = {};
    // Stops the test on a wrong count, because the next line builds a std::string from each of the
    // first three pointers and must not meet a null one.
    ASSERT_EQ(LISTCLASSES(names, 8), 3);
    EXPECT_EQ(std::vector<std::string>(names, names + 3), ClassNames);
    // The array starts zeroed, so a null fourth slot shows that nothing was written after the last
    // class.
    EXPECT_EQ(names[3], nullptr);
}

TEST(ControlClasses, ListingStopsAtTheCapacity) {
    const char *names[3] = {};
    // The result is the number of classes, not the number stored: with room for 2 it is still 3,
    // slots 0 and 1 are filled and slot 2 keeps its null.
    EXPECT_EQ(LISTCLASSES(names, 2), 3);
    EXPECT_STREQ(names[1], "FlatButton");
    EXPECT_EQ(names[2], nullptr);
    EXPECT_EQ(LISTCLASSES(nullptr, 0), 3);
}

TEST(ControlClasses, EveryListedClassIsMadeAndNotifies) {
    for (const std::string &name : ClassNames) {
        std::unique_ptr<QWidget> w(CreateControl(name.c_str(), nullptr));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->metaObject()->className(), name);
        // indexOfSignal gives -1 for a signal that does not exist, and it matches the normalized
        // signature text, so an argument of another type would fail here too.
        EXPECT_GE(w->metaObject()->indexOfSignal("notify(int)"), 0) << name;
    }
}

TEST(ControlClasses, UnknownNamesMakeNothing) {
    EXPECT_EQ(CreateControl("QPushButton", nullptr), nullptr);
    // Class names match by exact case.
    EXPECT_EQ(CreateControl("flatbutton", nullptr), nullptr);
    EXPECT_EQ(CreateControl("", nullptr), nullptr);
    EXPECT_EQ(CreateControl(nullptr, nullptr), nullptr);
}

// Asks the module for the classes Qt does not know, as the program's loader does.
class ModuleLoader : public QUiLoader {
protected:
    // The factory is asked first, and its null for a name it does not know passes the request on
    // to Qt. For the form below, the outer QWidget takes that second path and the three controls
    // take the first. The Latin-1 bytes are a temporary that lives only for the call to the
    // factory.
    QWidget *createWidget(const QString &className, QWidget *parent, const QString &name) override {
        if (QWidget *w = CreateControl(className.toLatin1().constData(), parent)) {
            // The factory is given no object name, so it is set here; without it the findChild
            // lookups by id would find nothing.
            w->setObjectName(name);
            return w;
        }
        return QUiLoader::createWidget(className, parent, name);
    }
};

const char *const Form = R"(<ui version="4.0">
 <class>Form</class>
 <widget class="QWidget" name="Form">
  <property name="geometry"><rect><x>0</x><y>0</y><width>200</width><height>100</height></rect></property>
  <widget class="ScrollButtons" name="id202">
   <property name="geometry"><rect><x>10</x><y>10</y><width>40</width><height>20</height></rect></property>
   <property name="styleBits"><number>14</number></property>
  </widget>
  <widget class="ReliefFrame" name="id55">
   <property name="geometry"><rect><x>60</x><y>10</y><width>100</width><height>60</height></rect></property>
   <property name="styleBits"><number>0</number></property>
   <property name="text"><string>3</string></property>
  </widget>
  <widget class="FlatButton" name="id1001">
   <property name="geometry"><rect><x>10</x><y>40</y><width>60</width><height>20</height></rect></property>
   <property name="text"><string>Project  d</string></property>
  </widget>
 </widget>
 <customwidgets>
  <customwidget><class>ScrollButtons</class><extends>QWidget</extends><header>ctrlpack.h</header></customwidget>
  <customwidget><class>ReliefFrame</class><extends>QWidget</extends><header>ctrlpack.h</header></customwidget>
  <customwidget><class>FlatButton</class><extends>QAbstractButton</extends><header>ctrlpack.h</header></customwidget>
 </customwidgets>
</ui>
)";

TEST(ControlClasses, FormCarriesTheControlsProperties) {
    QByteArray bytes(Form);
    QBuffer buffer(&bytes);
    ModuleLoader loader;
    // QUiLoader opens the buffer itself when it is not open yet. No parent is passed, so the
    // pointer owns the form, and the controls go with it as its children.
    std::unique_ptr<QWidget> form(loader.load(&buffer));
    ASSERT_NE(form, nullptr) << loader.errorString().toStdString();

    auto *scroll = form->findChild<QWidget *>(QStringLiteral("id202"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_STREQ(scroll->metaObject()->className(), "ScrollButtons");
    // 0xE is the 14 written in the form, bits 8 + 4 + 2.
    EXPECT_EQ(scroll->property("styleBits").toInt(), 0xE);
    EXPECT_EQ(scroll->geometry(), QRect(10, 10, 40, 20));

    auto *frame = form->findChild<QWidget *>(QStringLiteral("id55"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->property("styleBits").toInt(), 0);
    EXPECT_EQ(frame->property("text").toString(), QStringLiteral("3"));

    auto *button = form->findChild<QWidget *>(QStringLiteral("id1001"));
    ASSERT_NE(button, nullptr);
    // Both spaces between the words must survive the XML reading.
    EXPECT_EQ(button->property("text").toString(), QStringLiteral("Project  d"));
}

} // namespace
