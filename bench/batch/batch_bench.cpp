// orven-batch --template over 1,000 synthetic spectra of 500 points each: read, the full chain
// (background, normalization, derivatives) and the output file, on one thread and on as many as
// the machine has cores. Each runs on the disk's temporary directory and, where the system has
// one, on a file system in memory; the floor beside them does only the file work a spectrum
// needs (read the data file, write and rename an output of the same size) on one thread, so the
// share of the file system shows. The summary gives files/s, the ratio to that floor and the
// speed-up of the threads.
#include "batch/batch.h"

#include "ratio_reporter.h"

#include "platform/profile.h"

#include <benchmark/benchmark.h>

#include <thread>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr int FileCount = 1000;
constexpr int PointCount = 500;
constexpr double GoalPerSecond = 20000;

enum Place { Disk, Memory };

fs::path baseDirectory(Place place) {
    return place == Memory ? fs::path("/dev/shm") : fs::temp_directory_path();
}

struct Workload {
    fs::path dir;
    orven::batch::BatchOptions options;

    explicit Workload(Place place) {
        dir = baseDirectory(place) / "orven-bench-batch";
        fs::remove_all(dir);
        fs::create_directories(dir / "in");
        // The settings and formats files the program installs beside itself, which orven-batch
        // reads unless told otherwise.
        for (const char *name : {"orven.ini", "formats.ini"})
            fs::copy_file(fs::path(ORVEN_SOURCE_DIR) / "defaults" / name, dir / name);
        for (int k = 0; k < FileCount; ++k) {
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

bool available(Place place, benchmark::State &state) {
    if (fs::is_directory(baseDirectory(place)))
        return true;
    state.SkipWithError("no file system in memory (/dev/shm) on this system");
    return false;
}

// One spectrum per file: files per second are spectra per second.
void countFiles(benchmark::State &state) {
    const double files = static_cast<double>(FileCount) * static_cast<double>(state.iterations());
    state.counters["files_per_s"] = benchmark::Counter(files, benchmark::Counter::kIsRate);
    state.counters["goal_ratio"] =
        benchmark::Counter(files / GoalPerSecond, benchmark::Counter::kIsRate);
}

void BM_TemplateOverSpectra(benchmark::State &state, Place place, int jobs) {
    if (!available(place, state))
        return;
    Workload work(place);
    work.options.jobs = jobs;
    std::ostringstream out, err;
    for (auto _ : state) {
        orven::batch::BatchStreams streams{out, err, false};
        int status = orven::batch::RunBatch(work.options, ORVEN_BIN_DIR, streams);
        if (status != 0)
            state.SkipWithError(("orven-batch failed: " + err.str()).c_str());
    }
    countFiles(state);
}

// The file work alone: each data file read whole, an output of the size orven-batch writes
// (three columns of 500 rows) written unsynced through a temporary file and a rename, and the
// file system flushed once at the end.
void BM_FileSystemFloor(benchmark::State &state, Place place) {
    if (!available(place, state))
        return;
    Workload work(place);
    fs::create_directories(work.options.outputDirectory);
    const std::string output(static_cast<size_t>(PointCount) * 28, '0');
    std::vector<char> buffer(1 << 16);
    for (auto _ : state) {
        for (const std::string &file : work.options.files) {
            std::FILE *in = std::fopen(file.c_str(), "rb");
            if (in) {
                benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), in));
                std::fclose(in);
            }
            const std::string path =
                work.options.outputDirectory + "/" + fs::path(file).stem().string() + ".dat";
            if (!platform::WriteFileAtomically(path, output, platform::Durability::Unsynced))
                state.SkipWithError(("cannot write " + path).c_str());
        }
        platform::FlushFileSystem(work.options.outputDirectory);
    }
    countFiles(state);
}

const char *placeName(Place place) {
    return place == Memory ? "memory" : "disk";
}

std::string templateName(Place place, int jobs) {
    return std::string("Template/") + placeName(place) + "/jobs:" + std::to_string(jobs);
}

std::string floorName(Place place) {
    return std::string("FileSystemFloor/") + placeName(place);
}

// The seconds per run of the benchmark whose name begins with `name` (0: none).
double secondsOf(const RatioReporter &reporter, const std::string &name) {
    for (const auto &[full, seconds] : reporter.seconds)
        if (full.rfind(name + "/", 0) == 0 || full == name)
            return seconds;
    return 0;
}

} // namespace

// Each benchmark on the disk and in memory, three runs of the 1,000 spectra each.
int main(int argc, char **argv) {
    const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    for (Place place : {Disk, Memory}) {
        for (int jobs : {1, cores})
            benchmark::RegisterBenchmark(templateName(place, jobs).c_str(), BM_TemplateOverSpectra,
                                         place, jobs)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3)
                ->UseRealTime();
        benchmark::RegisterBenchmark(floorName(place).c_str(), BM_FileSystemFloor, place)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (Place place : {Disk, Memory}) {
        const double floor = secondsOf(reporter, floorName(place));
        const double one = secondsOf(reporter, templateName(place, 1));
        const double all = secondsOf(reporter, templateName(place, cores));
        if (floor <= 0 || one <= 0 || all <= 0)
            continue;
        std::printf("%s: %.0f files/s on 1 thread (%.2f of the floor), %.0f on %d threads "
                    "(%.2f of the floor, %.1f times 1 thread); the floor %.0f files/s\n",
                    placeName(place), FileCount / one, floor / one, FileCount / all, cores,
                    floor / all, one / all, FileCount / floor);
    }
    benchmark::Shutdown();
    return 0;
}
