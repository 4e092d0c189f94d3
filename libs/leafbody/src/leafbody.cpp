#include "leafbody.h"

extern "C" QWidget *CreateControl(const char *, QWidget *) { return nullptr; }
