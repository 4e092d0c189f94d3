#include "ctrlpack.h"

// The window classes FlatButton, ScrollButtons and ReliefFrame arrive with the dialogs that use
// them; until then no class name is known and the dialog loader keeps Qt's own widgets.
extern "C" QWidget *CreateControl(const char *, QWidget *) {
    return nullptr;
}
