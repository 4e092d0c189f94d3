// The "Constrain parameters" dialog: the program's constraints as text, one line per letter.
// OK takes the text when every line is a valid constraint (the dialog stays open otherwise);
// Cancel, Escape and closing the window leave the constraints as they were when it opened.
#pragma once

#include "fitting/constraints.h"

#include "dialogbase.h"

#include <string>

namespace orven::fittingui {

class ConstrainDialog : public DialogBase {
public:
    /// The dialog on `constraints`, centred over `owner`.
    ConstrainDialog(FormLoader &loader, const GuiResources &resources, QWidget *owner,
                    ConstraintSet &constraints);

    /// Runs the dialog; true when OK took the text.
    bool edit();

    /// The edited text as the constraints read it: blank lines are left out, so that they
    /// separate constraints instead of ending them.
    static std::string withoutBlankLines(const std::string &text);

protected:
    bool canClose() override;
    void done(int result) override;

private:
    ConstraintSet &m_constraints;
    ConstraintSet m_opened;
};

} // namespace orven::fittingui
