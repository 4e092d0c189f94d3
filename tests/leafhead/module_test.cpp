// The modules' exports: controls made by class name, and the class lists of a dialog editor.
#include "notebook.h"

#include <gtest/gtest.h>

#include <string>

using namespace notebook_test;

namespace {

// `module` is a function and not a reference, so filling the table opens no library; that happens
// at the first call in the loop.
struct FactoryCase {
    const ModuleEntries &(*module)();
    const char *moduleName;
    const char *className;
    bool made;
};

TEST(NotebookModules, CreateControlMakesOnlyTheModulesOwnClass) {
    // Names must match exactly: "leafhead" differs from "LeafHead" only in case and still makes
    // nothing, and so do the empty name and the other module's class.
    const FactoryCase cases[] = {
        {tabModule, "leafhead", "LeafHead", true},  {tabModule, "leafhead", "LeafBody", false},
        {tabModule, "leafhead", "leafhead", false}, {tabModule, "leafhead", "", false},
        {pageModule, "leafbody", "LeafBody", true}, {pageModule, "leafbody", "LeafHead", false},
        {pageModule, "leafbody", "QWidget", false},
    };
    for (const FactoryCase &c : cases) {
        SCOPED_TRACE(std::string(c.moduleName) + " asked for \"" + c.className + "\"");
        ASSERT_NE(c.module().createControl, nullptr);
        // Declared inside the loop, so a control made as its child is destroyed with it at the end
        // of each round and needs no delete.
        QWidget parent;
        QWidget *made = c.module().createControl(c.className, &parent);
        EXPECT_EQ(made != nullptr, c.made);
        if (made) {
            EXPECT_STREQ(made->metaObject()->className(), c.className);
            EXPECT_EQ(made->parentWidget(), &parent);
        }
    }
    EXPECT_EQ(tabModule().createControl(nullptr, nullptr), nullptr);
}

TEST(NotebookModules, ListClassesNamesTheOneClassOfEachModule) {
    const std::pair<const ModuleEntries &(*)(), const char *> cases[] = {{tabModule, "LeafHead"},
                                                                         {pageModule, "LeafBody"}};
    for (const auto &[module, className] : cases) {
        SCOPED_TRACE(className);
        ASSERT_NE(module().listClasses, nullptr);
        // There is room for four names though one is expected, so a second name would show in
        // names[1] and still land inside the array.
        const char *names[4] = {nullptr, nullptr, nullptr, nullptr};
        EXPECT_EQ(module().listClasses(names, 4), 1);
        EXPECT_STREQ(names[0], className);
        EXPECT_EQ(names[1], nullptr);
        // Without room the count still tells the editor how much room to make.
        const char *untouched = "none";
        EXPECT_EQ(module().listClasses(&untouched, 0), 1);
        EXPECT_STREQ(untouched, "none");
        EXPECT_EQ(module().listClasses(nullptr, 0), 1);
    }
}

} // namespace
