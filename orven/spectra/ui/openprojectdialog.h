// The "Open project" dialog: the replace dialog without its format controls, which takes only
// a file whose first line is "[Spectra]".
#pragma once

#include "spectra/ui/datafiledialog.h"

class OpenProjectDialog : public DataFileDialog {
public:
    /// The dialog on `startPath`; on OK chosenPath() is the project file.
    OpenProjectDialog(const DialogContext &context, QWidget *owner, const std::string &startPath);

protected:
    bool canClose() override;
};
