/*
 * Turns formula text into the length-prefixed form the formula module takes, has it checked there
 * and compiles it into the parameter block. SetFormula cuts a long text silently;
 * FormulaLengthAccepted is the test that tells the user.
 */
#include "spectra/formula.h"

#include "shell/libraries.h"

#include "platform/messages.h"

#include <algorithm>

namespace orven {

bool FormulaLengthAccepted(const std::string &text, Window owner) {
    if (text.size() <= MaxFormulaBytes)
        return true;
    platform::MessageBox(owner, "Length of formula must be <256 characters", "Error",
                         platform::Icon::Exclamation);
    return false;
}

bool CompileFormula(Formula &f) {
    std::string replaced = f.text.substr(0, MaxFormulaBytes);
    std::replace(replaced.begin(), replaced.end(), 'E', 'z');
    CompiledFormula checked{};
    // The length must fit this one byte, hence the cut to 255 above. "A*E" is stored as 3 followed
    // by "A*z".
    checked[0] = static_cast<unsigned char>(replaced.size());
    std::copy(replaced.begin(), replaced.end(), checked.begin() + 1);
    f.compiled = checked;
    const EntryTable &lib = Lib();
    if (!lib._CHECKFORMULA || !lib._A2IP || !lib._CHECKFORMULA(checked.data(), 26))
        return false;
    lib._A2IP(checked.data(), f.compiled.data());
    return true;
}

bool SetFormula(Formula &f, const std::string &text) {
    f.text = text.substr(0, MaxFormulaBytes);
    return CompileFormula(f);
}

} // namespace orven
