// The "Line Settings" dialog: colour, style and width of one curve.
#pragma once

#include "dialogbase.h"
#include "linesettingsrules.h"

class QAbstractButton;

class LineSettingsDialog : public DialogBase {
public:
    /// The dialog on `style`, which it changes while it runs.
    LineSettingsDialog(FormLoader &loader, const GuiResources &resources, QWidget *owner,
                       orven::LineSpec &style);

protected:
    void onCommand(int id, int code) override;
    bool canClose() override;

private:
    void showComponent(graph::ColourComponent component);
    void showSample();

    graph::LineSettingsRules m_rules;
};

/// Runs the dialog on a copy of `style` and stores the copy back on OK; true after OK.
bool EditLineStyle(FormLoader &loader, const GuiResources &resources, QWidget *owner,
                   orven::LineSpec &style);
/// The same for the style button of a curve: after OK the button shows the new style in the
/// caption form with the curve's axis side.
bool EditCurveStyle(FormLoader &loader, const GuiResources &resources, QAbstractButton &button,
                    orven::LineSpec &style, orven::AxisSide side);
