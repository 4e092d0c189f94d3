/*
 * Keeps the output choices in m_options and the controls in step. showOptions carries the options
 * to the controls, takeOptions carries them back, and a change of which spectra to save runs both,
 * since it can change what is enabled. Both m_options and m_source are references, so the caller's
 * objects must outlive the dialog.
 */
#include "spectra/ui/outputdialog.h"

#include "commands.h"
#include "shell/startup.h"

#include "platform/profile.h"

#include <QCheckBox>
#include <QRadioButton>

using orven::OutputOption;

namespace {

constexpr int OutputDialogResource = 133;
constexpr int OnlyCurrentControl = 151;
constexpr int CommonEnergyControl = 153;

void setRadio(QRadioButton *radio, bool checked, bool enabled = true) {
    if (!radio)
        return;
    // Unchecking the checked button of an exclusive group has no effect in Qt; it goes off when
    // its partner is checked. That is why showOptions sets both buttons of a pair.
    radio->setChecked(checked);
    radio->setEnabled(enabled);
}

} // namespace

OutputDialog::OutputDialog(const DialogContext &context, QWidget *owner,
                           const std::string &startPath, orven::OutputOptions &options,
                           const orven::OutputSource &source)
    : SaveAsDialog(context, OutputDialogResource, owner, startPath, {}), m_options(options),
      m_source(source) {
    for (const orven::OutputOptionInfo &info : orven::OutputOptionTable)
        if (auto *button = control<QAbstractButton>(info.control))
            button->setText(QString::fromLatin1(info.label));
    // Whatever the caller had in the options is replaced by the settings here.
    m_options = orven::ReadOutputOptions(platform::Profile::load(context.app.SettingsPath));
    showOptions();
}

void OutputDialog::showOptions() {
    // This comes before the options are read below, because the options are made to fit the source
    // first.
    const orven::OutputControls controls = orven::UpdateOutputControls(m_options, m_source);
    const bool only = m_options[OutputOption::OnlyCurrentSpectrum];
    const bool common = m_options[OutputOption::CommonEnergyColumn];
    setRadio(control<QRadioButton>(OnlyCurrentControl), only);
    setRadio(control<QRadioButton>(orven::SaveAllSpectraControl), !only, controls.saveAllEnabled);
    setRadio(control<QRadioButton>(CommonEnergyControl), common, controls.commonEnergyEnabled);
    setRadio(control<QRadioButton>(orven::OwnEnergyColumnsControl), !common);
    for (const orven::OutputOptionInfo &info : orven::OutputOptionTable)
        if (info.option >= orven::FirstColumnOption)
            if (auto *box = control<QCheckBox>(info.control)) {
                box->setEnabled(controls.isEnabled(info.option));
                box->setChecked(m_options[info.option]);
            }
}

// OnlyCurrentSpectrum is not taken here; onCommand stores it at each click on its two buttons.
void OutputDialog::takeOptions() {
    if (auto *common = control<QRadioButton>(CommonEnergyControl))
        m_options[OutputOption::CommonEnergyColumn] = common->isChecked();
    for (const orven::OutputOptionInfo &info : orven::OutputOptionTable)
        if (info.option >= orven::FirstColumnOption)
            if (auto *box = control<QCheckBox>(info.control))
                m_options[info.option] = box->isChecked();
}

void OutputDialog::onCommand(int id, int code) {
    if ((id == OnlyCurrentControl || id == orven::SaveAllSpectraControl) && code == gui::Clicked) {
        // The check boxes are collected first, or showOptions would set them back to the older
        // values in m_options.
        takeOptions();
        if (auto *only = control<QRadioButton>(OnlyCurrentControl))
            m_options[OutputOption::OnlyCurrentSpectrum] = only->isChecked();
        showOptions();
        return;
    }
    SaveAsDialog::onCommand(id, code);
}

bool OutputDialog::canClose() {
    // The options are taken even if the path is then refused and the dialog stays open.
    takeOptions();
    return SaveAsDialog::canClose();
}
