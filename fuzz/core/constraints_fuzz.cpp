// Arbitrary bytes as the text of the "Constrain parameters" dialog, accepted over a set that
// holds "c=1-a-b" and applied to a fit of 25 parameters a … y. Whatever the bytes,
// - a refused text leaves the set as it was;
// - the text an accepted set reopens with is accepted again and gives the same constraints;
// - applied, a parameter fixed by "=" has one value in every vertex.
#include "support.h"

#include "fitting/constraints.h"
#include "fitting/workspace.h"

#include <cstdint>
#include <string>

using namespace orven;

namespace {

constexpr char LastLetter = 'y';

bool sameConstraints(const ConstraintSet &a, const ConstraintSet &b) {
    for (char letter = 'a'; letter <= 'z'; ++letter)
        if (!(a.of(letter) == b.of(letter)))
            return false;
    return true;
}

// A spectrum fitted with the parameters a … y, and the list it belongs to.
struct Fit {
    SpectrumList spectra;
    Spectrum *spectrum = nullptr;
    Fit() {
        spectra.append(CreateSpectrum("fit", SpectrumKind::Full, nullptr, "fit"));
        spectrum = &spectra.at(0);
        FitParameterList &list = spectrum->Params.FitParameters.emplace();
        for (char letter = 'a'; letter <= LastLetter; ++letter) {
            FitParameter p;
            p.name = letter;
            p.value = 0.1 * (letter - 'a');
            p.valueSet = true;
            list.insert(p);
        }
    }
};

Fit &fit() {
    static Fit f;
    return f;
}

// Every vertex spreads every parameter differently, so that "=" has something to change.
void spread(FitWorkspace &workspace) {
    for (int v = 0; v <= workspace.count(); ++v)
        for (int row = 1; row <= workspace.count(); ++row)
            workspace.setValue(row, v, 0.25 * v - 0.1 * row);
}

void checkApplied(const ConstraintSet &set) {
    FitWorkspace workspace;
    workspace.rebuild(*fit().spectrum, fit().spectra, nullptr);
    spread(workspace);
    if (!set.apply(workspace))
        return;
    for (int row = 1; row <= workspace.count(); ++row) {
        if (set.kind(workspace.letter(row)) != ConstraintKind::Equal)
            continue;
        for (int v = 1; v <= workspace.count(); ++v)
            fuzzing::Expect(workspace.value(row, v) == workspace.value(row, 0),
                            "a fixed parameter has one value in every vertex");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzzing::PrepareCore();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    ConstraintSet set;
    fuzzing::Expect(set.accept("c=1-a-b", nullptr), "the starting set is accepted");
    const ConstraintSet before = set;
    if (!set.accept(text, nullptr)) {
        fuzzing::Expect(set == before, "a refused text leaves the set as it was");
        return 0;
    }
    ConstraintSet reopened;
    fuzzing::Expect(reopened.accept(set.dialogText(), nullptr) && sameConstraints(reopened, set),
                    "the reopened text gives the same constraints");
    checkApplied(set);
    return 0;
}
