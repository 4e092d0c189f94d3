// The "Remove spectra" dialog: the current spectrum, all, or a range of them. OK takes a range
// only when both its fields hold numbers of spectra.
#pragma once

#include "listrules.h"

#include "dialogbase.h"

#include <optional>

class RemoveDialog : public DialogBase {
public:
    /// The dialog for a list of `count` spectra, centred over `owner`.
    RemoveDialog(FormLoader &loader, const GuiResources &resources, QWidget *owner, int count);

    /// Runs the dialog: what to remove, or nothing after Cancel.
    std::optional<orven::mainwindow::RemoveChoice> choose();

protected:
    void onCommand(int id, int code) override;
    bool canClose() override;

private:
    int m_count;
    orven::mainwindow::RemoveChoice m_choice;
};
