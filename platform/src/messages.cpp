/*
 * Routes message boxes and beeps to functions installed at run time, so the calling code needs no
 * user interface of its own. With no responder installed, a message goes to stderr and the caller
 * gets the answer DefaultAnswer picks for the button set; with no beeper, a beep does nothing.
 */
#include "platform/messages.h"

#include <cstdio>
#include <utility>

namespace platform {
namespace {

MessageResponder &responder() {
    static MessageResponder instance;
    return instance;
}

std::function<void()> &beeper() {
    static std::function<void()> instance;
    return instance;
}

} // namespace

Answer DefaultAnswer(Buttons buttons) {
    switch (buttons) {
    case Buttons::Ok:
    case Buttons::OkCancel:
        return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
        return Answer::Yes;
    case Buttons::RetryCancel:
        return Answer::Retry;
    case Buttons::AbortRetryIgnore:
        return Answer::Abort;
    }
    return Answer::Ok;
}

Answer MessageBox(Window owner, const std::string &text, const std::string &caption, Icon icon,
                  Buttons buttons) {
    if (responder())
        return responder()(MessageRequest{owner, text, caption, icon, buttons});
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return DefaultAnswer(buttons);
}

// Hands back the responder it replaces so that the caller can reinstall it later; an empty one
// brings back the stderr route.
MessageResponder SetMessageResponder(MessageResponder next) {
    return std::exchange(responder(), std::move(next));
}

void Beep() {
    if (beeper())
        beeper()();
}

void SetBeeper(std::function<void()> next) {
    beeper() = std::move(next);
}

} // namespace platform
