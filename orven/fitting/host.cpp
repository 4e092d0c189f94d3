/*
 * Supplies the FittingHost defaults that reach outside the host: stop signal and message box come
 * from the platform layer, the refinement choice from the settings file.
 */
#include "fitting/host.h"

#include "fitting/fitsettings.h"

#include "platform/messages.h"
#include "platform/progress.h"

namespace orven {

bool FittingHost::stopRequested() {
    return platform::StopRequested(window());
}

bool FittingHost::refineChosen() {
    return RefineSetting(settingsPath());
}

void ShowFittingMessage(Window owner, const std::string &text, const std::string &caption) {
    platform::MessageBox(owner, text, caption, platform::Icon::Exclamation);
}

} // namespace orven
