// The "%" button beside the fit-parameter value (identifier 376): whether the current
// parameter's step is relative, in percent.
#pragma once

#include "facebutton.h"

namespace orven::graph {

/// Sunken while the step is relative or while the button is pressed, raised otherwise. What a
/// click does to the parameter is the window's business: it sets the state it decided on with
/// setRelativeStep.
class PercentButton : public FaceButton {
    Q_OBJECT
public:
    explicit PercentButton(QWidget *parent = nullptr);

    /// The current parameter's step is relative (its absolute-step flag is clear).
    void setRelativeStep(bool relative);
    bool relativeStep() const { return isChecked(); }

protected:
    bool sunkenLook() const override { return relativeStep() || isDown(); }
    void nextCheckState() override {}

private:
    void describe(bool relative);
};

} // namespace orven::graph
