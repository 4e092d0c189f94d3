// The F-test dialog: the critical χ² for ν degrees of freedom and a level, and the F-test of a
// fit with ν₁ degrees of freedom against a richer one with ν₂, both ways. It works on copies;
// only "Close" hands its χ² level back to the statistics dialog.
#pragma once

#include "fitting/ftest.h"

#include "dialogbase.h"

#include <optional>

class FormLoader;
struct GuiResources;

namespace orven::fittingui {

class FTestDialog : public DialogBase {
    Q_OBJECT
public:
    /// The dialog as opened from the statistics with their significance level, shown χ² and ν.
    FTestDialog(FormLoader &loader, const GuiResources &resources, QWidget *owner,
                double significanceLevel, double shownChi2, int nu);
    ~FTestDialog() override;

    const FTest &test() const { return m_test; }

protected:
    void onCommand(int id, int code) override;

private:
    void setFonts(const GuiResources &resources);
    void showChi2Part();
    void showFPart();
    void setText(int id, const std::string &text);
    std::string text(int id) const;
    bool editing(int id) const;

    FTest m_test;
};

/// Runs the dialog modally; the χ² level after "Close", nothing after Escape.
std::optional<double> RunFTest(FormLoader &loader, const GuiResources &resources, QWidget *owner,
                               double significanceLevel, double shownChi2, int nu);

} // namespace orven::fittingui
