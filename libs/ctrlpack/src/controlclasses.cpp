/*
 * Keeps one constant table of the control classes and creates controls from it by name. The
 * listing and the creation read the same table, so a new entry appears in both.
 */
#include "controlclasses.h"

#include "flatbutton.h"
#include "reliefframe.h"
#include "scrollbuttons.h"

#include <array>
#include <cstring>

namespace ctrlpack {
namespace {

template <class Control> QWidget *make(QWidget *parent) {
    return new Control(parent);
}

const std::array<ControlClass, 3> Classes{{
    {"ScrollButtons",
     "Scroll Buttons Control",
     "Scroll Button",
     {9, 12},
     ScrollButtons::VerticalMark,
     make<ScrollButtons>},
    {"FlatButton", "Flat Button Control", "Flat Button", {9, 12}, std::nullopt, make<FlatButton>},
    {"ReliefFrame",
     "Relief Frame Control",
     "Relief Frame",
     {9, 12},
     ReliefFrame::Concave | ReliefFrame::Simple,
     make<ReliefFrame>},
}};

} // namespace

std::span<const ControlClass> controlClasses() {
    return Classes;
}

// The name must match exactly, including case. A control made with a null parent belongs to the
// caller.
QWidget *createControl(const char *name, QWidget *parent) {
    if (!name)
        return nullptr;
    for (const ControlClass &c : Classes)
        if (std::strcmp(c.name, name) == 0)
            return c.create(parent);
    return nullptr;
}

} // namespace ctrlpack
