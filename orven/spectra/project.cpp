#include "spectra/project.h"

#include "spectra/filestamp.h"
#include "spectra/keyio.h"
#include "spectra/projectkeys.h"

#include "platform/messages.h"
#include "platform/profile.h"

namespace orven {
namespace {

std::string spectrumSection(int number) {
    return "Spectrum" + std::to_string(number);
}

// Each section is made in a profile of its own: a new file holds every key once, so joining the
// sections gives the file that writing key by key gives, in time proportional to its size.
template <class Write> std::string sectionText(const std::string &name, Write write) {
    platform::Profile section;
    KeyWriter keys(section, name);
    write(keys);
    return section.serialize();
}

} // namespace

std::string ProjectText(const SpectrumList &spectra, const ProjectState &state) {
    std::string text = sectionText("Spectra", [&](KeyWriter &keys) {
        keys.integer("Count", spectra.count());
        keys.boolean("OnlyCurrSpVis", state.onlyCurrentVisible);
    });
    for (int i = 0; i < spectra.count(); ++i)
        text += sectionText(spectrumSection(i + 1), [&](KeyWriter &keys) {
            WriteSpectrumSection(keys, spectra.at(i), state.pca.isPCA);
        });
    text += sectionText("PCA", [&](KeyWriter &keys) {
        keys.integer("isPCA", state.pca.isPCA);
        if (state.pca.on())
            keys.text("PCASetString", state.pca.PCASetString);
    });
    return text;
}

bool SaveProject(const std::string &path, const SpectrumList &spectra, const ProjectState &state,
                 Window owner) {
    if (!platform::WriteFileAtomically(path, ProjectText(spectra, state))) {
        platform::MessageBox(owner, "Cannot write the file", "Error", platform::Icon::Exclamation);
        return false;
    }
    StampFileTime(path);
    return true;
}

} // namespace orven
