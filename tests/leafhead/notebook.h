// Notebook dialogs for the tests: tabs and a page made through the modules' factories, the way
// the program's form loader makes them, in a palette whose colours tell the parts apart.
#pragma once

#include <QColor>
#include <QMetaMethod>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace notebook_test {

using CreateControlFn = QWidget *(*)(const char *className, QWidget *parent);
using ListClassesFn = int16_t (*)(const char **names, int16_t capacity);

struct ModuleEntries {
    CreateControlFn createControl = nullptr;
    ListClassesFn listClasses = nullptr;
};
/// The entries of leafhead.so and leafbody.so, opened once for the test program.
const ModuleEntries &tabModule();
const ModuleEntries &pageModule();

// The test palette.
inline const QColor kFace(192, 192, 192);
inline const QColor kHighlight(255, 255, 255);
inline const QColor kShadow(128, 128, 128);
inline const QColor kTitle(0, 0, 160);
inline const QColor kDialogBackground(200, 230, 200);
inline const QColor kBlack(0, 0, 0);

struct TabSpec {
    int id;
    QRect geometry;
    QString text;
};

/// An empty dialog in the test palette, with a font drawn without antialiasing so that text
/// pixels have exactly the title colour.
std::unique_ptr<QWidget> makeDialog();
/// A control of `className` made by the module that has it, named "id<id>", at `geometry`.
QWidget *addControl(QWidget *dialog, const char *className, int id, QRect geometry);
/// A dialog with `tabs` (created in the order given) and, if `page` is given, page 110 there.
std::unique_ptr<QWidget> makeNotebook(const std::vector<TabSpec> &tabs,
                                      std::optional<QRect> page = std::nullopt);

/// One row of tabs 101 "Energy", 102 "&Fit", 103 "Errors" (60 × 21 from (10, 10)) touching
/// page 110 at (10, 30, 240, 120).
std::unique_ptr<QWidget> makeOneRowNotebook();
/// A back row 101, 102 at y 10 and a front row 103, 104 at y 28 (60 × 20 each); page 110 at
/// (10, 47, 240, 120).
std::unique_ptr<QWidget> makeTwoRowNotebook();

bool isCurrent(const QWidget *tab);
int currentTabId(const QWidget *tab);
/// The tab's signal `notify(int)`, found by signature as the program's dispatcher finds it.
QMetaMethod notifySignal(const QWidget *tab);

} // namespace notebook_test
