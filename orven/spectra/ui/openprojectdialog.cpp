/*
 * Reuses the replace dialog for choosing a project by hiding six of its controls and tightening
 * the check of OK.
 */
#include "spectra/ui/openprojectdialog.h"

#include "lfn/paths.h"
#include "spectra/choicechecks.h"

namespace {

constexpr int FormatControls[] = {205, 206, 55, 50, 105, 262};
constexpr int ReplaceDialog = 101;

} // namespace

OpenProjectDialog::OpenProjectDialog(const DialogContext &context, QWidget *owner,
                                     const std::string &startPath)
    : DataFileDialog(context, ReplaceDialog, owner, startPath, "Open project") {
    for (int id : FormatControls)
        if (QWidget *w = control(id))
            w->hide();
}

bool OpenProjectDialog::canClose() {
    // The common check comes first, as it may only move the lists. A path that does not exist
    // keeps the dialog open without the format message.
    if (!FileDialog::canClose() || !orven::PathExists(chosenPath()))
        return false;
    if (orven::HasProjectFirstLine(chosenPath()))
        return true;
    message("Wrong project file format", "Error", platform::Icon::Exclamation);
    return false;
}
