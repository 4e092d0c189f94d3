// orven-batch --template over 1,000 synthetic spectra of 500 points each: read, the full chain
// (background, normalization, derivatives) and the output file, single-threaded.
#include "batch/batch.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr int SpectrumCount = 1000;
constexpr int PointCount = 500;

struct Workload {
    fs::path dir;
    orven::batch::BatchOptions options;

    Workload() {
        dir = fs::temp_directory_path() / "orven-bench-batch";
        fs::remove_all(dir);
        fs::create_directories(dir / "in");
        std::ofstream(dir / "orven.ini", std::ios::binary) << "[Spectrum]\r\n";
        std::ofstream(dir / "formats.ini", std::ios::binary) << "[Formats]\r\n";
        for (int k = 0; k < SpectrumCount; ++k) {
            std::ostringstream text;
            text << "# synthetic spectrum " << k << "\r\n";
            for (int i = 0; i < PointCount; ++i) {
                double e = 8800 + i;
                double edge = 8979 + 0.002 * k;
                double mu = 0.2 - 1e-5 * (e - 8800) + std::atan((e - edge) / 2) / 3.14159 + 0.5 +
                            0.3 * std::exp(-0.5 * std::pow((e - edge - 8) / 3, 2));
                text << e << ' ' << mu << "\r\n";
            }
            std::ofstream(dir / "in" / ("s" + std::to_string(k) + ".dat"), std::ios::binary)
                << text.str();
            options.files.push_back((dir / "in" / ("s" + std::to_string(k) + ".dat")).string());
        }
        std::ofstream(dir / "template.orp", std::ios::binary)
            << "[Spectra]\r\nCount=1\r\n[Spectrum1]\r\nfile=s0.dat\r\nFormat=Edge\r\n"
               "Background=00000100000\r\nvis_preedge=1\r\nBackBegE=8800\r\nBackEndE=8950\r\n"
               "Normalize=1\r\nNormalizePostBegE=9100\r\nNormalizePostEndE=9250\r\n";
        fs::copy_file(dir / "in" / "s0.dat", dir / "s0.dat");
        options.templateMode = true;
        options.project = (dir / "template.orp").string();
        options.outputDirectory = (dir / "out").string();
        options.columns = "FinalMu,MuDer";
        options.settingsFile = (dir / "orven.ini").string();
        options.formatsFile = (dir / "formats.ini").string();
    }
    ~Workload() { fs::remove_all(dir); }
};

void BM_TemplateOverSpectra(benchmark::State &state) {
    Workload work;
    std::ostringstream out, err;
    for (auto _ : state) {
        orven::batch::BatchStreams streams{out, err, false};
        int status = orven::batch::RunBatch(work.options, ORVEN_BIN_DIR, streams);
        if (status != 0)
            state.SkipWithError(("orven-batch failed: " + err.str()).c_str());
    }
    state.counters["spectra_per_s"] = benchmark::Counter(
        static_cast<double>(SpectrumCount) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
    state.counters["goal_ratio"] = benchmark::Counter(
        static_cast<double>(SpectrumCount) * static_cast<double>(state.iterations()) / 20000.0,
        benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_TemplateOverSpectra)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
