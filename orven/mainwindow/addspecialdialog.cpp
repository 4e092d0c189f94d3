/*
 * Lets the user define a special spectrum and hands the definition back only once it has passed
 * the checks. The constructor fills the controls from a given definition, and onCommand keeps the
 * radio buttons and the range group in step with what is clicked or typed. OK goes through the
 * base class to canClose, which reads the controls afresh and stores the result in m_chosen;
 * choose returns that after the dialog is accepted.
 */
#include "addspecialdialog.h"

#include "commands.h"

#include "spectra/numbers.h"

#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

using orven::mainwindow::SpecialDefinition;

namespace {

// Identifiers of the controls in form 102. control() looks them up and onCommand receives them, so
// they must agree with the form.
enum Control {
    Average = 401,
    Rms = 402,
    Difference = 403,
    Minuend = 404,
    Subtrahend = 405,
    AllSpectra = 406,
    SomeSpectra = 407,
    RangeFirst = 408,
    RangeLast = 409,
};

constexpr const char *Caption = "Add special spectrum";
// canClose clamps to 0 … 1048576 before narrowing to int, so the casts cannot overflow: -3 becomes
// 0 and 3000000 becomes 1048576.
constexpr long MostNumber = 1L << 20;

} // namespace

AddSpecialDialog::AddSpecialDialog(FormLoader &loader, const GuiResources &resources,
                                   QWidget *owner, const SpecialDefinition &shown,
                                   orven::mainwindow::SpecialSources sources)
    : DialogBase(loader, 102, resources, owner), m_sources(std::move(sources)) {
    // The hidden group keeps its space in the layout, so the dialog does not jump when the user
    // switches to the difference and back.
    if (QWidget *group = findChild<QWidget *>(QStringLiteral("rangeGroup"))) {
        QSizePolicy policy = group->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        group->setSizePolicy(policy);
    }
    showDefinition(shown);
    adjustSize();
    // Runs after adjustSize because rect() must already have the final size for the two centres to
    // meet.
    if (owner)
        move(owner->frameGeometry().center() - rect().center());
}

void AddSpecialDialog::showDefinition(const SpecialDefinition &d) {
    check(d.kind == orven::SpecialDifference ? Difference
          : d.kind == orven::SpecialRms      ? Rms
                                             : Average);
    check(d.overRange ? SomeSpectra : AllSpectra);
    // An average or rms over all spectra uses no numbers, so the edits then keep what the form
    // gave them.
    const bool numbered = d.kind == orven::SpecialDifference || d.overRange;
    const int first = d.kind == orven::SpecialDifference ? Minuend : RangeFirst;
    const int second = d.kind == orven::SpecialDifference ? Subtrahend : RangeLast;
    if (numbered) {
        control<QLineEdit>(first)->setText(QString::number(d.first));
        control<QLineEdit>(second)->setText(QString::number(d.second));
    }
    showRangeGroup();
}

void AddSpecialDialog::check(int radio) {
    if (auto *button = control<QRadioButton>(radio))
        button->setChecked(true);
}

void AddSpecialDialog::showRangeGroup() {
    auto *difference = control<QRadioButton>(Difference);
    // Without a difference button in the form the group stays visible.
    if (QWidget *group = findChild<QWidget *>(QStringLiteral("rangeGroup")))
        group->setVisible(!difference || !difference->isChecked());
}

std::optional<SpecialDefinition> AddSpecialDialog::choose() {
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return m_chosen;
}

void AddSpecialDialog::onCommand(int id, int code) {
    switch (id) {
    case Average:
    case Rms:
    case Difference:
        showRangeGroup();
        return;
    case Minuend:
    case Subtrahend:
    case RangeFirst:
    case RangeLast:
        // Typing a number chooses what it belongs to.
        if (code == gui::EditChanged) {
            check(id == Minuend || id == Subtrahend ? Difference : SomeSpectra);
            showRangeGroup();
        }
        return;
    default:
        // Identifiers 1 and 2 must reach the base, which closes the dialog and calls canClose for
        // OK.
        DialogBase::onCommand(id, code);
    }
}

bool AddSpecialDialog::canClose() {
    auto checked = [this](int id) {
        auto *radio = control<QRadioButton>(id);
        return radio && radio->isChecked();
    };
    auto number = [this](int id) -> std::optional<long> {
        auto *edit = control<QLineEdit>(id);
        return edit ? orven::ParseInteger(edit->text().toStdString()) : std::nullopt;
    };
    SpecialDefinition d;
    d.kind = checked(Difference) ? orven::SpecialDifference
             : checked(Rms)      ? orven::SpecialRms
                                 : orven::SpecialAverage;
    // The range button can still be checked while its group is hidden, so a difference ignores it.
    d.overRange = d.kind != orven::SpecialDifference && checked(SomeSpectra);
    if (d.kind == orven::SpecialDifference || d.overRange) {
        const bool difference = d.kind == orven::SpecialDifference;
        std::optional<long> first = number(difference ? Minuend : RangeFirst);
        std::optional<long> second = number(difference ? Subtrahend : RangeLast);
        if (!first || !second)
            return false;
        // A number beyond any list is as wrong as 0 and is refused the same way.
        d.first = static_cast<int>(std::clamp(*first, 0L, MostNumber));
        d.second = static_cast<int>(std::clamp(*second, 0L, MostNumber));
    }
    if (std::optional<std::string> problem = orven::mainwindow::SpecialProblem(d, m_sources)) {
        message(*problem, Caption, platform::Icon::Exclamation);
        return false;
    }
    // Stored only after all checks, so a refused OK leaves the previous value untouched.
    m_chosen = d;
    return true;
}
