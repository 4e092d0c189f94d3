/*
 * Gates formulas by size before they are taken.
 */
#include "formulalength.h"

#include "platform/messages.h"

namespace orven::mainwindow {

bool FormulaLengthAccepted(const std::string &text, Window owner) {
    // size() counts bytes, not characters: 255 pass, 256 are refused.
    if (text.size() <= MaxFormulaBytes)
        return true;
    platform::MessageBox(owner, "Length of formula must be <256 characters", "Error",
                         platform::Icon::Exclamation);
    return false;
}

} // namespace orven::mainwindow
