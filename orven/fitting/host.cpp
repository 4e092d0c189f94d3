#include "fitting/host.h"

#include "platform/messages.h"
#include "platform/progress.h"

namespace orven {

bool FittingHost::stopRequested() {
    return platform::StopRequested(window());
}

void ShowFittingMessage(Window owner, const std::string &text, const std::string &caption) {
    platform::MessageBox(owner, text, caption, platform::Icon::Exclamation);
}

} // namespace orven
