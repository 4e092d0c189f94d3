/*
 * Asks where to save: the dialog starts from the path kept in the settings, an existing file needs
 * a confirmation, and only then are `path` assigned and the choice remembered. Each early return
 * comes before both steps, so a cancelled save leaves `path` as it was.
 */
#include "spectra/ui/choosesavefile.h"

#include "spectra/ui/outputdialog.h"

#include "lfn/paths.h"
#include "shell/startup.h"
#include "spectra/savetarget.h"

#include "platform/messages.h"
#include "platform/profile.h"
#include "qtplatform.h"

#include <climits>
#include <memory>

namespace {

constexpr const char *DefaultStart = "*.dat";

} // namespace

bool ChooseSaveFile(const DialogContext &context, QWidget *parent, const std::string &key,
                    std::string &path, const OutputChoice *output) {
    const std::string &settingsPath = context.app.SettingsPath;
    // The stored text is cut to PATH_MAX - 1 bytes, whatever its length in the settings file.
    const std::string start =
        platform::ReadProfileString(settingsPath, "Directories", key, DefaultStart)
            .substr(0, PATH_MAX - 1);
    std::unique_ptr<SaveAsDialog> dialog;
    if (output)
        dialog =
            std::make_unique<OutputDialog>(context, parent, start, output->options, output->source);
    else
        dialog = std::make_unique<SaveAsDialog>(context, parent, key, start);
    if (dialog->exec() != QDialog::Accepted)
        return false;
    const std::string chosen = dialog->savePath();
    dialog.reset();

    // Any answer other than Yes, such as closing the question, counts as a refusal.
    if (orven::PathExists(chosen) &&
        platform::MessageBox(
            platform::qt::HandleOf(parent), "File \"" + chosen + "\" already exists.  Overwrite?",
            "Warning", platform::Icon::Question, platform::Buttons::YesNo) != platform::Answer::Yes)
        return false;
    path = chosen;
    orven::RememberSaveChoice(settingsPath, key, chosen, output ? &output->options : nullptr);
    return true;
}
