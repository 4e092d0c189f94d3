// The "Add special spectrum" dialog: an average or rms deviation over all spectra or a range of
// them, or the difference of two. OK takes the numbers only when they are integers and name
// spectra the special spectrum can be formed from; otherwise it says why and stays open.
#pragma once

#include "specialchoice.h"

#include "dialogbase.h"

#include <optional>

class AddSpecialDialog : public DialogBase {
public:
    /// The dialog showing `shown`, centred over `owner`, taking what `sources` can form.
    AddSpecialDialog(FormLoader &loader, const GuiResources &resources, QWidget *owner,
                     const orven::mainwindow::SpecialDefinition &shown,
                     orven::mainwindow::SpecialSources sources);

    /// Runs the dialog: the definition chosen, or nothing after Cancel.
    std::optional<orven::mainwindow::SpecialDefinition> choose();

protected:
    void onCommand(int id, int code) override;
    bool canClose() override;

private:
    void showDefinition(const orven::mainwindow::SpecialDefinition &d);
    /// The range group belongs to the average and the rms only.
    void showRangeGroup();
    void check(int radio);

    orven::mainwindow::SpecialSources m_sources;
    orven::mainwindow::SpecialDefinition m_chosen;
};
