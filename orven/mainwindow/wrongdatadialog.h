// The "Wrong data" question of the reader: what to do with a row whose currents cannot be used.
#pragma once

#include "dialogbase.h"

#include "spectra/reader.h"

#include <string>

class WrongDataDialog : public DialogBase {
public:
    /// The question with `message`, centred over `owner`.
    WrongDataDialog(FormLoader &loader, const GuiResources &resources, QWidget *owner,
                    const std::string &message);

    /// Runs the dialog; closing it otherwise than by a button skips the spectrum.
    orven::WrongDataAnswer ask();

protected:
    void onCommand(int id, int code) override;
};
