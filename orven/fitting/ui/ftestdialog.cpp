/*
 * Shows the values of an FTest in the controls of a form and feeds the user's input back to it.
 * onCommand passes the text of the edit concerned to m_test and, when that answers true, writes
 * the texts that depend on the change. The χ² part and the F part are refreshed separately, so a
 * step in one leaves the other as it is. RunFTest wraps this in a modal call.
 */
#include "fitting/ui/ftestdialog.h"

#include "fitting/ui/formcontrols.h"

#include "commands.h"
#include "guiresources.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

namespace orven::fittingui {
namespace {

enum Control {
    Nu = 701,
    NuArrows = 702,
    Chi2Level = 703,
    Chi2LevelArrows = 704,
    CriticalChi2 = 705,
    Nu1 = 706,
    Nu1Arrows = 707,
    Nu2 = 708,
    Nu2Arrows = 709,
    Chi2First = 710,
    Chi2Second = 711,
    FLevel = 712,
    FLevelArrows = 713,
    FValue = 714,
    // 56, 57 and 70 repeat the text of an edit as a small label, so code that writes the edit has
    // to write them too.
    Chi2LevelIndex = 56,
    NuIndex = 57,
    FLevelIndex = 70,
    FDegrees = 71,
    CancelButton = 2,
};

// The Greek letters are larger than the text, their exponents and indices smaller.
constexpr int LargeLabels[] = {50, 53, 58, 60, 62, 65};
constexpr int SmallLabels[] = {51, 56, 57, 59, 61, 63, 64, 66, 67, 70, 71};
constexpr double LargeScale = 1.8;
constexpr double SmallScale = 0.85;

// A QFont is sized either in pixels or in points, and pixelSize() is -1 for the latter, so the
// test picks the unit the font uses. 12 pixels become 22 at 1.8 (21.6 rounded) and 10 at 0.85. The
// lower limit of 1 is there because Qt refuses a pixel size of 0.
QFont scaled(const QFont &font, double factor) {
    QFont f = font;
    if (font.pixelSize() > 0)
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * factor))));
    else
        f.setPointSizeF(font.pointSizeF() * factor);
    return f;
}

} // namespace

FTestDialog::FTestDialog(FormLoader &loader, const GuiResources &resources, QWidget *owner,
                         double significanceLevel, double shownChi2, int nu)
    : DialogBase(loader, 144, resources, owner), m_test(significanceLevel, shownChi2, nu) {
    setFonts(resources);
    // Escape reaches Cancel; the button itself is not shown.
    if (QWidget *cancel = control(CancelButton))
        cancel->hide();
    showChi2Part();
    showFPart();
    // Neither showChi2Part nor showFPart writes this edit, so what the user types here survives
    // every later refresh.
    setText(Chi2First, m_test.chi2FirstText());
}

FTestDialog::~FTestDialog() {
    // m_test is destroyed right after this body, but the child controls only later, in the base
    // class; a signal from one of them must not arrive in between.
    SilenceControls(*this);
}

void FTestDialog::setFonts(const GuiResources &resources) {
    for (int id : LargeLabels)
        if (QWidget *w = control(id))
            w->setFont(scaled(resources.NormalFont, LargeScale));
    for (int id : SmallLabels)
        if (QWidget *w = control(id))
            w->setFont(scaled(resources.NormalFont, SmallScale));
}

void FTestDialog::showChi2Part() {
    setText(Nu, m_test.nuText());
    setText(NuIndex, m_test.nuText());
    setText(Chi2Level, m_test.chi2LevelText());
    setText(Chi2LevelIndex, m_test.chi2LevelText());
    setText(CriticalChi2, m_test.criticalChi2Text());
}

void FTestDialog::showFPart() {
    setText(Nu1, m_test.nu1Text());
    setText(Nu2, m_test.nu2Text());
    setText(FLevel, m_test.fLevelText());
    setText(FLevelIndex, m_test.fLevelText());
    setText(FDegrees, m_test.fDegreesText());
    setText(FValue, m_test.fText());
    setText(Chi2Second, m_test.chi2SecondText());
}

// One call serves edits and labels alike: the edit is tried first, then the label, and an
// identifier the form lacks is passed over.
void FTestDialog::setText(int id, const std::string &text) {
    const QString t = QString::fromStdString(text);
    if (auto *edit = control<QLineEdit>(id))
        edit->setText(t);
    else if (auto *label = control<QLabel>(id))
        label->setText(t);
}

std::string FTestDialog::text(int id) const {
    auto *edit = control<QLineEdit>(id);
    return edit ? edit->text().toStdString() : std::string();
}

// Tells typing from the dialog's own setText: only the control with the focus counts as edited by
// the user. Without this the two χ² edits could answer each other's updates.
bool FTestDialog::editing(int id) const {
    QWidget *w = control(id);
    return w && w->hasFocus();
}

void FTestDialog::onCommand(int id, int code) {
    // Arrows report 1 for up and 2 for down; other codes from them are swallowed without a step.
    const bool up = code == 1;
    const bool arrow = code == 1 || code == 2;
    switch (id) {
    case NuArrows:
        // Typing in ν, ν₁, ν₂ or a level has no case of its own here, so the edit's current text
        // goes along with the step.
        if (arrow && m_test.stepNu(text(Nu), up))
            showChi2Part();
        return;
    case Chi2LevelArrows:
        if (arrow && m_test.stepChi2Level(text(Chi2Level), up))
            showChi2Part();
        return;
    case Nu1Arrows:
        if (arrow && m_test.stepNu1(text(Nu1), up))
            showFPart();
        return;
    case Nu2Arrows:
        if (arrow && m_test.stepNu2(text(Nu2), up))
            showFPart();
        return;
    case FLevelArrows:
        if (arrow && m_test.stepFLevel(text(FLevel), up))
            showFPart();
        return;
    case Chi2First:
        if (code == gui::EditChanged && editing(id) && m_test.chi2FirstEdited(text(id)))
            setText(Chi2Second, m_test.chi2SecondText());
        return;
    case Chi2Second:
        // showFPart is not used here because it also writes Chi2Second, which would replace the
        // text under the user's cursor.
        if (code == gui::EditChanged && editing(id) && m_test.chi2SecondEdited(text(id))) {
            setText(FValue, m_test.fText());
            setText(FLevel, m_test.fLevelText());
            setText(FLevelIndex, m_test.fLevelText());
        }
        return;
    default:
        DialogBase::onCommand(id, code);
    }
}

std::optional<double> RunFTest(FormLoader &loader, const GuiResources &resources, QWidget *owner,
                               double significanceLevel, double shownChi2, int nu) {
    FTestDialog dialog(loader, resources, owner, significanceLevel, shownChi2, nu);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Only the χ² level leaves the dialog; ν and the whole F part are dropped with it.
    return dialog.test().chi2Level();
}

} // namespace orven::fittingui
