// Recognising and reading every file of the shared data as the program does (type
// recognition, then ReadSpectrum with the shipped formats), against a plain pass over the same
// files that only reads their bytes and converts every number with strtod. Prints files per
// second and the ratio at the end.
#include "shell/startup.h"
#include "spectra/dropfiles.h"
#include "spectra/reader.h"

#include "platform/messages.h"

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace orven;

namespace {

std::vector<std::string> DataFiles() {
    std::vector<std::string> files;
    fs::path dir = fs::path(ORVEN_SHARED_DATA) / "xas";
    // A missing directory gives an empty list, which both benchmarks report as a skipped run;
    // iterating over it directly would throw.
    if (fs::is_directory(dir))
        for (const auto &entry : fs::directory_iterator(dir))
            if (entry.path().filename() != "SOURCES.md")
                files.push_back(entry.path().string());
    return files;
}

// The program's state with the shipped default files beside it, in a scratch directory.
struct Program {
    // The directory must exist before the copies. Overwriting replaces files left by an earlier
    // run, so each run starts from the shipped defaults.
    Program() {
        dir = fs::temp_directory_path() / "orven-bench-reading";
        fs::create_directories(dir);
        for (const char *name : {"formats.ini", "orven.ini"})
            fs::copy_file(fs::path(ORVEN_SOURCE_DIR) / "defaults" / name, dir / name,
                          fs::copy_options::overwrite_existing);
        SetPaths(app, (dir / "orven").string());
        app.DefaultSpectrum = CreateSpectrum("none", SpectrumKind::ParametersOnly, nullptr, "none");
        bound = libraries.bind(ORVEN_BIN_DIR, {"splines", "linalg", "exprcalc", "dataread"});
    }
    // The one Program is a static local, so the scratch directory is removed when the process
    // exits.
    ~Program() { fs::remove_all(dir); }
    fs::path dir;
    Libraries libraries;
    AppState app;
    bool bound = false;
};

void RecogniseAndRead(benchmark::State &state) {
    // Built on the first call, outside the timed loop, and kept, because the library may call this
    // function several times while it settles the iteration count.
    static Program program;
    std::vector<std::string> files = DataFiles();
    if (!program.bound || files.empty()) {
        state.SkipWithError("no modules or no data");
        return;
    }
    // Questions and messages are answered without a window; none is expected.
    platform::SetMessageResponder(
        [](const platform::MessageRequest &) { return platform::Answer::Ok; });
    FixedAnswerHost host(WrongDataAnswer::SetEndHere);
    for (auto _ : state) {
        // One iteration is a pass over all the files, so the time per iteration is that of the
        // whole set; main relies on this.
        for (const std::string &file : files) {
            // Recognition has to come first, since its result decides which kind of spectrum is
            // created for ReadSpectrum to fill. The spectrum is released at the end of each turn,
            // within the timed loop.
            DataType type = DetermineDataType(program.app, file, SpectrumTypes());
            auto s = NewSpectrumFor(program.app, file, type.type);
            ReadSpectrum(ReadContextOf(program.app, host), *s);
            benchmark::DoNotOptimize(s->LastIndex);
        }
    }
    // The rate flag divides the number of files read by the measured time: 40 files over 25
    // iterations in 2 s give 500 files/s.
    state.counters["files/s"] = benchmark::Counter(static_cast<double>(files.size()) *
                                                       static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    // Clears the responder so that it does not outlast this benchmark.
    platform::SetMessageResponder({});
}

void BytesAndNumbersOnly(benchmark::State &state) {
    std::vector<std::string> files = DataFiles();
    if (files.empty()) {
        state.SkipWithError("no data");
        return;
    }
    for (auto _ : state) {
        for (const std::string &file : files) {
            std::ifstream in(file, std::ios::binary);
            // The extra parentheses around the first iterator keep this from being parsed as a
            // function declaration.
            std::string bytes((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
            double sum = 0;
            const char *p = bytes.c_str();
            while (*p) {
                char *end = nullptr;
                double v = std::strtod(p, &end);
                // strtod leaves `end` at `p` when no number starts there, and stepping one
                // character on keeps the loop from standing still. In "E 12.5" the E is stepped
                // over, then 12.5 is converted together with its leading space.
                if (end == p)
                    ++p;
                else {
                    sum += v;
                    p = end;
                }
            }
            // Using the sum keeps the compiler from dropping the conversions.
            benchmark::DoNotOptimize(sum);
        }
    }
    state.counters["files/s"] = benchmark::Counter(static_cast<double>(files.size()) *
                                                       static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char **argv) {
    benchmark::RegisterBenchmark("RecogniseAndRead", RecogniseAndRead)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BytesAndNumbersOnly", BytesAndNumbersOnly)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The key must equal the registered name. A run that was filtered out or failed has no entry,
    // so the lookup yields 0 and the summary is not printed.
    double ours = reporter.seconds["RecogniseAndRead"];
    double plain = reporter.seconds["BytesAndNumbersOnly"];
    size_t count = DataFiles().size();
    // Both times are seconds per pass, whatever unit the console shows. With 40 files, 0.08 s for
    // ours and 0.02 s for the plain pass, this prints 500 files/s and 4.00 times.
    if (ours > 0 && plain > 0)
        std::printf("\n%zu files: %.0f files/s recognised and read, %.2f times the plain pass\n",
                    count, static_cast<double>(count) / ours, ours / plain);
    benchmark::Shutdown();
    return 0;
}
