// Arbitrary bytes as a project file, loaded from a directory that also holds the example spectra
// of the repository, a small FEFF xmu.dat and a formats.ini with one format, so that sections
// naming those files by name load, read and process real data. Whatever the bytes, the load
// succeeds, and saving and loading again settles: within MaxSaves saves, one gives the bytes the
// one before gave. (A round can still change the project: a file that could not be read is saved
// without its format and recognised afresh, a knot's energy is saved with six digits and its
// height taken anew from the curve there, a fit parameter made for a missing line is named " ",
// which a project cannot carry; and one change can bring about another in the next round.)
//
// Inputs are skipped when their Count is above 20 (each spectrum costs a read and a full
// recalculation, so long projects only slow the search down) or when a data file is named by a
// path with a "/" (that would read files outside the directory).
#include "support.h"

#include "shell/startup.h"
#include "spectra/keyio.h"
#include "spectra/project.h"

#include "platform/profile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

using namespace orven;

namespace {

constexpr int MaxCount = 20;
constexpr int MaxSaves = 4;

const char *const Examples[] = {
    "cu_foil_synthetic_transmission.dat",
    "cu_oxide_synthetic_transmission.dat",
    "cu_oxide_synthetic_mu.dat",
    "cu_mixture_synthetic_mu.dat",
};

const char *const FeffFile = "#  Copper\n"
                             "#  omega    e    k    mu    mu0, chi @#\n"
                             "  8979.0  -1.0  0.0  0.10  0.2  0.0\n"
                             "  8981.0   1.0  0.5  0.30  0.2  0.1\n"
                             "  8983.0   3.0  0.9  0.50  0.2  0.1\n"
                             "  8985.0   5.0  1.1  0.90  0.2  0.1\n"
                             "  8987.0   7.0  1.3  0.95  0.2  0.1\n";

// The examples' header names them "synthetic": columns E, i0 and i1.
const char *const Formats = "[Formats]\r\n"
                            "Format1=Synthetic\xFA"
                            "2\xFA#\xFAsynthetic\xFA"
                            "Col1\xFA"
                            "0\xFA"
                            "3\xFA\xFA\xFA\xFA\xFA"
                            "Col2\xFA"
                            "Col3\xFA\r\n";

std::string bytesOf(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        std::abort();
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

fuzzing::Scratch &directory() {
    static fuzzing::Scratch scratch("fuzz-project");
    return scratch;
}

void prepareDirectory() {
    const fuzzing::Scratch &scratch = directory();
    for (const char *name : Examples)
        scratch.write(name, bytesOf(std::string(ORVEN_SOURCE_DIR) + "/examples/" + name));
    scratch.write("xmu.dat", FeffFile);
    scratch.write("formats.ini", Formats);
}

// Whether the input is one to load: a Count of at most MaxCount and data files named without a
// directory, read as loading reads them.
bool worthLoading(std::string_view bytes) {
    const ProfileSections sections(platform::Profile::parse(bytes));
    const int count = KeyReader(sections["Spectra"], "Spectra").integer("Count", 1);
    if (count > MaxCount)
        return false;
    for (int i = 1; i <= count; ++i) {
        const std::string section = "Spectrum" + std::to_string(i);
        if (KeyReader(sections[section], section).text("file", " ").find('/') != std::string::npos)
            return false;
    }
    return true;
}

// Loads the project at `path` into a program just started and gives the bytes it saves.
std::string loadedAndSaved(const std::string &path) {
    const fuzzing::Scratch &scratch = directory();
    AppState app;
    app.SettingsPath = scratch.path("orven.ini");
    app.FormatsPath = scratch.path("formats.ini");
    app.DefaultSpectrum = CreateSpectrum("none", SpectrumKind::ParametersOnly, nullptr, "none");
    app.CurrentSpectrum = app.DefaultSpectrum.get();
    UnattendedProjectHost host(app.Spectra);
    ProjectState state;
    fuzzing::Expect(LoadProject(app, path, state, host), "a project file that exists loads");
    const int count = app.Spectra.count();
    fuzzing::Expect(app.CurrentSpectrum ==
                        (count > 0 ? &app.Spectra.at(count - 1) : app.DefaultSpectrum.get()),
                    "the last spectrum loaded is current");
    std::optional<std::string> text = ProjectText(app.Spectra, state);
    fuzzing::Expect(text.has_value(), "a loaded project can be saved");
    return text.value_or(std::string());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzzing::PrepareCore();
    prepareDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    if (!worthLoading(bytes))
        return -1;
    const fuzzing::Scratch &scratch = directory();
    std::string saved = loadedAndSaved(scratch.write("project.orp", bytes));
    for (int saves = 2; saves <= MaxSaves; ++saves) {
        std::string again = loadedAndSaved(scratch.write("saved.orp", saved));
        if (again == saved)
            return 0;
        if (saves == MaxSaves)
            std::fprintf(stderr, "saved:\n%s\nsaved after loading that:\n%s\n", saved.c_str(),
                         again.c_str());
        saved = std::move(again);
    }
    fuzzing::Expect(false, "saving and loading again settles");
    return 0;
}
