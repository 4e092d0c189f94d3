/*
 * Extends the open variant of the file dialog with the spectrum part and the program's icon, and
 * registers itself as the open data dialog once it is built. Commands reach onCommand here first;
 * those it does not handle go on to FileDialog.
 */
#include "spectra/ui/datafiledialog.h"

#include "commands.h"
#include "editorwindow.h"
#include "guiresources.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>

namespace {

enum Control { ProgramIcon = 51, EditFile = 263, Help = 800 };
constexpr int IconSize = 32;

} // namespace

DataFileDialog::DataFileDialog(const DialogContext &context, int resource, QWidget *owner,
                               const std::string &startPath, const std::string &caption)
    : FileDialog(context, resource, owner, startPath, Variant::Open, caption) {
    insertPart("spectrumPart", ":/forms/spectrumpart.ui");
    if (auto *icon = control<QLabel>(ProgramIcon)) {
        const QIcon programIcon = QApplication::windowIcon();
        if (programIcon.isNull())
            icon->hide();
        else
            icon->setPixmap(programIcon.pixmap(IconSize));
    }
    holdAsOpenDataDialog();
}

void DataFileDialog::onCommand(int id, int code) {
    if (id == EditFile && code == gui::Clicked) {
        // The path comes from the browser's current name, so a typed name works as well as a
        // picked one.
        EditorWindow::open(this, browser().pathOf(browser().pathName()),
                           context().resources.NormalFont);
        return;
    }
    if (id == Help)
        return;
    FileDialog::onCommand(id, code);
}
