// What the dialog tests share: the control and formula modules bound once, a form loader with
// the control module's classes, the program's resources, an application whose settings and
// formats files lie in a scratch directory, every message box recorded, and a way to drive a
// dialog that runs modally.
#pragma once

#include "spectra/ui/dialogcontext.h"

#include "formloader.h"
#include "guiresources.h"
#include "harness.h"
#include "shell/startup.h"

#include <QListWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

/// Texts in test messages as text.
inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}

namespace dialog_test {

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override;

    DialogContext context() { return {*loader, resources, app}; }
    /// Calls `steps` with the modal dialog that `run` opens once it is shown; a dialog the
    /// steps leave open is cancelled. Returns what `run` returned.
    bool whileModal(const std::function<void(QDialog &)> &steps, const std::function<bool()> &run);

    /// Writes the file `name` of the scratch directory, making its directories first.
    std::string writeFile(const std::string &name, const std::string &bytes);
    /// The shown texts of a list's entries.
    static std::vector<std::string> entries(QListWidget *list);
    static QListWidgetItem *entry(QListWidget *list, const QString &text);
    /// A click (or double click) on the entry of `list` showing `text`.
    static void clickEntry(QListWidget *list, const QString &text, bool twice = false);
    /// Replaces the text of an edit as a user does: selects it all and types.
    static void retype(QWidget *edit, const QString &text);
    /// A click on a check box or radio button, on its indicator.
    static void tick(QWidget *button);

    gui_test::ScratchDir scratch;
    orven::AppState app;
    GuiResources resources;
    std::unique_ptr<FormLoader> loader;
    gui_test::MessageRecorder messages;
};

} // namespace dialog_test
