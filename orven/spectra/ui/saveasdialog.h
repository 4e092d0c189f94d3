// The save dialogs: "Save <key> as" for projects, maps and correlation matrices, and the base
// of the output dialog. Their lists are grey with the remembered file in dark blue, and OK
// takes only a file that can be written, without creating or touching it.
#pragma once

#include "spectra/ui/filedialog.h"

class SaveAsDialog : public FileDialog {
public:
    /// Dialog 134, caption "Save " + key + " as", on `startPath`.
    SaveAsDialog(const DialogContext &context, QWidget *owner, const std::string &key,
                 const std::string &startPath);

    /// The path to write to: the chosen one with its directory in long form.
    std::string savePath() const;

protected:
    SaveAsDialog(const DialogContext &context, int resource, QWidget *owner,
                 const std::string &startPath, const std::string &caption);
    bool canClose() override;
};
