/*
 * Opens the two control libraries on first use and builds dialogs out of the controls they make. A
 * dialog starts with a fixed palette and font; each control is then made by the library chosen
 * from its class name, named after its id and placed. Failures are reported to the running test
 * and come back as null pointers, which the callers here check before going on. The small readers
 * at the end reach a tab through Qt properties and its meta-object alone, so the tests need no
 * class declaration from the libraries.
 */
#include "notebook.h"

#include "platform/modules.h"

#include <gtest/gtest.h>

#include <QPalette>

namespace notebook_test {
namespace {

// The entries are addresses inside the library, so its handle is kept beside them for as long as
// they can be called.
struct OpenedModule {
    std::unique_ptr<platform::Module> module;
    ModuleEntries entries;
};

// If the library does not open, both entries stay null. The callers keep the result in a static,
// so this failure is reported once and later calls just find the null entries.
OpenedModule open(const char *fileName) {
    OpenedModule opened;
    opened.module = platform::Module::open(fileName, ORVEN_BIN_DIR);
    if (!opened.module) {
        ADD_FAILURE() << "cannot open " << fileName << " in " << ORVEN_BIN_DIR;
        return opened;
    }
    opened.entries.createControl =
        reinterpret_cast<CreateControlFn>(opened.module->entry("CreateControl"));
    opened.entries.listClasses =
        reinterpret_cast<ListClassesFn>(opened.module->entry("LISTCLASSES"));
    return opened;
}

// Every name but "LeafBody" goes to the tab module, an unknown one included; QByteArray makes this
// compare the text and not the pointers.
const ModuleEntries &moduleFor(const char *className) {
    return QByteArray(className) == "LeafBody" ? pageModule() : tabModule();
}

} // namespace

const ModuleEntries &tabModule() {
    static const OpenedModule opened = open("leafhead.so");
    return opened.entries;
}

const ModuleEntries &pageModule() {
    static const OpenedModule opened = open("leafbody.so");
    return opened.entries;
}

std::unique_ptr<QWidget> makeDialog() {
    auto dialog = std::make_unique<QWidget>();
    dialog->setObjectName(QStringLiteral("notebook"));
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Button, kFace);
    palette.setColor(QPalette::Light, kHighlight);
    palette.setColor(QPalette::Dark, kShadow);
    palette.setColor(QPalette::ButtonText, kTitle);
    palette.setColor(QPalette::Window, kDialogBackground);
    // Qt hands a parent's palette and font down to its child widgets, so setting them on the
    // dialog also colours the tabs and the page.
    dialog->setPalette(palette);
    dialog->setAutoFillBackground(true);
    QFont font = dialog->font();
    font.setStyleStrategy(QFont::NoAntialias);
    dialog->setFont(font);
    dialog->resize(300, 200);
    return dialog;
}

QWidget *addControl(QWidget *dialog, const char *className, int id, QRect geometry) {
    CreateControlFn create = moduleFor(className).createControl;
    if (!create) {
        ADD_FAILURE() << "no CreateControl for " << className;
        return nullptr;
    }
    QWidget *control = create(className, dialog);
    if (!control) {
        ADD_FAILURE() << "CreateControl made no " << className;
        return nullptr;
    }
    // The number in this name is what currentTabId later reports: a tab renamed to "id104" is
    // reported as 104.
    control->setObjectName(QStringLiteral("id%1").arg(id));
    control->setGeometry(geometry);
    return control;
}

// The order of `tabs` matters, since the tab made last is the current one. A control that cannot
// be made is left out and the dialog is returned all the same.
std::unique_ptr<QWidget> makeNotebook(const std::vector<TabSpec> &tabs, std::optional<QRect> page) {
    std::unique_ptr<QWidget> dialog = makeDialog();
    for (const TabSpec &spec : tabs)
        if (QWidget *tab = addControl(dialog.get(), "LeafHead", spec.id, spec.geometry))
            tab->setProperty("text", spec.text);
    if (page)
        addControl(dialog.get(), "LeafBody", 110, *page);
    return dialog;
}

std::unique_ptr<QWidget> makeOneRowNotebook() {
    return makeNotebook({{101, {10, 10, 60, 21}, QStringLiteral("Energy")},
                         {102, {70, 10, 60, 21}, QStringLiteral("&Fit")},
                         {103, {130, 10, 60, 21}, QStringLiteral("Errors")}},
                        QRect(10, 30, 240, 120));
}

// The front row covers y 28 to 47, so it shares y 28 and 29 with the back row (10 to 29) and y 47
// with the page's first line.
std::unique_ptr<QWidget> makeTwoRowNotebook() {
    return makeNotebook({{101, {20, 10, 60, 20}, QStringLiteral("Edge")},
                         {102, {80, 10, 60, 20}, QStringLiteral("Grid")},
                         {103, {10, 28, 60, 20}, QStringLiteral("Fit")},
                         {104, {70, 28, 60, 20}, QStringLiteral("Errors")}},
                        QRect(10, 47, 240, 120));
}

bool isCurrent(const QWidget *tab) {
    return tab->property("current").toBool();
}

int currentTabId(const QWidget *tab) {
    return tab->property("currentTabId").toInt();
}

// A tab without this signal gives index -1 and so an invalid QMetaMethod, which shows up as an
// invalid spy.
QMetaMethod notifySignal(const QWidget *tab) {
    const QMetaObject *meta = tab->metaObject();
    return meta->method(meta->indexOfSignal("notify(int)"));
}

} // namespace notebook_test
