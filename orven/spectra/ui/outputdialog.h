// The "Make output file" dialog: the save dialog with the output choices above it (which
// spectra, which energy columns, which curves), each choice a spectrum cannot give disabled.
#pragma once

#include "spectra/ui/saveasdialog.h"

#include "spectra/output.h"

class OutputDialog : public SaveAsDialog {
public:
    /// Dialog 133 on `startPath`, working on `options`, which it first reads from
    /// [OutputFormat] of the settings file and makes fit the spectra of `source`. OK takes the
    /// controls' states into `options`; nothing is written to the settings here.
    OutputDialog(const DialogContext &context, QWidget *owner, const std::string &startPath,
                 orven::OutputOptions &options, const orven::OutputSource &source);

protected:
    void onCommand(int id, int code) override;
    bool canClose() override;

private:
    void showOptions();
    void takeOptions();

    orven::OutputOptions &m_options;
    const orven::OutputSource &m_source;
};
