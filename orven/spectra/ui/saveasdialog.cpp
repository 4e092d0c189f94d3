/*
 * Adds to the common file dialog a check that the chosen target can be written, made on
 * savePath(), the path derived from the chosen one.
 */
#include "spectra/ui/saveasdialog.h"

#include "spectra/savetarget.h"

#include "platform/files.h"

namespace {

constexpr int SaveDialog = 134;

} // namespace

// A key of "chi" gives the caption "Save chi as".
SaveAsDialog::SaveAsDialog(const DialogContext &context, QWidget *owner, const std::string &key,
                           const std::string &startPath)
    : SaveAsDialog(context, SaveDialog, owner, startPath, "Save " + key + " as") {}

SaveAsDialog::SaveAsDialog(const DialogContext &context, int resource, QWidget *owner,
                           const std::string &startPath, const std::string &caption)
    : FileDialog(context, resource, owner, startPath, Variant::Save, caption) {}

std::string SaveAsDialog::savePath() const {
    return orven::SavePathOf(chosenPath());
}

bool SaveAsDialog::canClose() {
    // For a pattern or directory the common check only moves the lists, so no target is tested.
    if (!FileDialog::canClose())
        return false;
    const std::string path = savePath();
    if (std::optional<std::string> problem = orven::SaveTargetProblem(path)) {
        // The problem is wrapped as a failed write result to get the wording of a real write
        // error.
        message(platform::CannotWriteText(path, {false, *problem}), "Error",
                platform::Icon::Exclamation);
        return false;
    }
    return true;
}
