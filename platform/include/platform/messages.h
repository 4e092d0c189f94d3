// Message boxes and questions. Every module shows its boxes through here; without a GUI the
// text goes to standard error and the default button answers. The GUI and tests install a
// responder of their own.
#pragma once

#include "platform/window.h"

#include <functional>
#include <string>

namespace platform {

enum class Icon { None, Information, Exclamation, Question, Stop };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Answer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageRequest {
    Window owner = nullptr;
    std::string text;
    std::string caption;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
};

using MessageResponder = std::function<Answer(const MessageRequest &)>;

/// Shows a message box and returns the button chosen.
Answer MessageBox(Window owner, const std::string &text, const std::string &caption, Icon icon,
                  Buttons buttons = Buttons::Ok);

/// The first button of a set, the answer given when nobody can be asked.
Answer DefaultAnswer(Buttons buttons);

/// Installs `responder` for every later box; an empty function restores the headless default.
/// Returns the responder that was installed before.
MessageResponder SetMessageResponder(MessageResponder responder);

/// Rings the bell (the GUI makes it audible; headless it does nothing).
void Beep();
void SetBeeper(std::function<void()> beeper);

} // namespace platform
