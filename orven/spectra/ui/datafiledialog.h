// The file dialogs that open data: the spectrum dialogs and the project dialog. Besides the
// file part they have the format part (format list, Formats..., the transmission and
// fluorescence switches), "Edit file", which opens the editor window on the file named, and a
// "Help" button without an action. While one is open it is the program's open data dialog.
#pragma once

#include "spectra/ui/filedialog.h"

class DataFileDialog : public FileDialog {
public:
    DataFileDialog(const DialogContext &context, int resource, QWidget *owner,
                   const std::string &startPath, const std::string &caption = {});

protected:
    void onCommand(int id, int code) override;
};
