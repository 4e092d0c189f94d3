#include "batch/batch.h"

#include "fitting/corrfile.h"
#include "fitting/group.h"
#include "fitting/minimiser.h"
#include "fitting/statistics.h"
#include "fitting/statsettings.h"
#include "processing/applyall.h"
#include "processing/recalculate.h"
#include "shell/startup.h"
#include "spectra/dropfiles.h"
#include "spectra/filecheck.h"
#include "spectra/output.h"
#include "spectra/project.h"

#include "platform/messages.h"
#include "platform/profile.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <malloc.h>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

namespace orven::batch {
namespace {

const std::vector<std::string> BatchModules = {"splines", "linalg", "exprcalc", "dataread"};

// Every message box of the run goes to the message stream and counts; boxes are answered with
// their default button, questions of the reader skip the spectrum concerned. On a thread that
// holds a capture, the messages go into the capture instead, to be written in the order of the
// files.
class MessageLog {
public:
    /// What one file's work said, kept until it is written.
    struct Capture {
        std::vector<std::string> lines;
        int count = 0; // the lines that are messages
        std::string file;
    };
    /// While it lives, the messages of its thread go into `capture`.
    class Capturing {
    public:
        explicit Capturing(Capture &capture) : m_previous(std::exchange(t_capture, &capture)) {}
        ~Capturing() { t_capture = m_previous; }
        Capturing(const Capturing &) = delete;
        Capturing &operator=(const Capturing &) = delete;

    private:
        Capture *m_previous;
    };

    /// With `progress`, a line written clears the progress line first.
    MessageLog(std::ostream &err, bool progress) : m_err(err), m_progress(progress) {
        m_previous = platform::SetMessageResponder([this](const platform::MessageRequest &r) {
            // With a file named, the caption "Error" says nothing more.
            const bool plain = r.caption.empty() || (!file().empty() && r.caption == "Error");
            say(plain ? r.text : r.caption + ": " + r.text);
            return platform::DefaultAnswer(r.buttons);
        });
    }
    ~MessageLog() { platform::SetMessageResponder(m_previous); }
    MessageLog(const MessageLog &) = delete;
    MessageLog &operator=(const MessageLog &) = delete;

    void say(const std::string &text) {
        const std::string line = file().empty() ? text : file() + ": " + text;
        if (t_capture) {
            t_capture->lines.push_back(line);
            ++t_capture->count;
            return;
        }
        ++m_count;
        write(line);
    }
    /// A line that is no message: it is written in its place, and the exit status stays.
    void note(const std::string &text) {
        if (t_capture)
            t_capture->lines.push_back(text);
        else
            write(text);
    }
    /// Writes what a file's work said.
    void emit(const Capture &capture) {
        for (const std::string &line : capture.lines)
            write(line);
        m_count += capture.count;
    }
    int count() const { return m_count; }
    /// Every message of this thread until the next call names `file` (none when empty): the
    /// data file being read, so that a message of a run over many files says which it is about.
    void setFile(const std::string &file) { (t_capture ? t_capture->file : m_file) = file; }

private:
    const std::string &file() const { return t_capture ? t_capture->file : m_file; }
    void write(const std::string &line) {
        if (m_progress)
            m_err << "\r\033[K";
        m_err << line << '\n';
    }

    static thread_local Capture *t_capture;
    std::ostream &m_err;
    bool m_progress;
    platform::MessageResponder m_previous;
    int m_count = 0;
    std::string m_file;
};

thread_local MessageLog::Capture *MessageLog::t_capture = nullptr;

class BatchReaderHost : public ReaderHost {
public:
    explicit BatchReaderHost(MessageLog &log) : m_log(log) {}
    WrongDataAnswer askWrongData(const std::string &message) override {
        m_log.say("Wrong data: " + message + "; the spectrum is skipped");
        return WrongDataAnswer::SkipSpectrum;
    }

private:
    MessageLog &m_log;
};

class BatchProjectHost : public UnattendedProjectHost {
public:
    BatchProjectHost(SpectrumList &list, MessageLog &log, BatchStreams &streams)
        : UnattendedProjectHost(list), m_list(list), m_log(log), m_reader(log), m_streams(streams) {
    }
    ReaderHost &readerHost() override { return m_reader; }
    // Spectrum `number` is read next: the messages of its reading name its file.
    void showLoadingNumber(int number) override {
        if (m_streams.progress)
            m_streams.err << "\rreading spectrum " << number << std::flush;
        const Spectrum &s = m_list.at(number - 1);
        m_log.setFile(s.IsSpecial ? std::string() : s.FullPath);
    }
    // The reading is done.
    void markChanged() override { m_log.setFile({}); }

private:
    SpectrumList &m_list;
    MessageLog &m_log;
    BatchReaderHost m_reader;
    BatchStreams &m_streams;
};

// Each file of a run needs the few hundred kilobytes of curves and buffers that the file before
// it freed: they are kept for it instead of being handed back to the system and faulted in again
// page by page.
void keepFreedMemory() {
#ifdef M_TRIM_THRESHOLD
    constexpr int KeptBytes = 64 << 20;
    mallopt(M_TRIM_THRESHOLD, KeptBytes);
#endif
}

void endProgress(BatchStreams &streams) {
    if (streams.progress)
        streams.err << "\r\033[K" << std::flush;
}

// The output choices: those of the settings file, or only the listed columns.
std::optional<OutputOptions> outputOptions(const AppState &app, const BatchOptions &options,
                                           MessageLog &log) {
    OutputOptions chosen = ReadOutputOptions(platform::Profile::load(app.SettingsPath));
    if (options.columns) {
        for (int i = static_cast<int>(FirstColumnOption); i < OutputOptionCount; ++i)
            chosen[static_cast<OutputOption>(i)] = false;
        std::stringstream list(*options.columns);
        std::string key;
        while (std::getline(list, key, ',')) {
            bool known = false;
            for (const OutputOptionInfo &info : OutputOptionTable)
                if (info.option >= FirstColumnOption && key == info.key) {
                    chosen[info.option] = true;
                    known = true;
                }
            if (!known) {
                log.say("unknown output column " + key);
                return std::nullopt;
            }
        }
    }
    if (options.allSpectra)
        chosen[OutputOption::OnlyCurrentSpectrum] = false;
    if (options.commonEnergy)
        chosen[OutputOption::CommonEnergyColumn] = true;
    if (options.fullPrecision)
        chosen.fullPrecision = true;
    return chosen;
}

// With --verbose, the columns a spectrum was read from; no message, so the status stays.
void sayColumns(const BatchOptions &options, MessageLog &log, const std::string &file,
                const Spectrum &s) {
    if (options.verbose && !s.IsSpecial)
        log.note(file + ": " + s.Description);
}

int writeOutput(const AppState &app, const ProjectState &state, const OutputOptions &chosen,
                const std::string &path, BatchStreams &streams, MessageLog &log) {
    OutputSource source{app.Spectra, app.Spectra.indexOf(app.CurrentSpectrum), state.pca.isPCA > 0};
    if (std::optional<std::string> cut = CommonRowsText(source, chosen))
        log.say(*cut);
    if (path.empty()) {
        std::optional<std::string> text = OutputFileText(source, chosen);
        if (!text) {
            log.say(std::string("Error: Nothing is written: ") + NothingToWrite);
            return ExitNothingWritten;
        }
        streams.out << *text << std::flush;
        return ExitDone;
    }
    OutputResult result = WriteOutputFile(path, source, chosen);
    if (!result.ok) {
        log.say("Error: " + result.message);
        return ExitNothingWritten;
    }
    return ExitDone;
}

// Fits every spectrum whose fitting is on to the end of its run (refined unless --no-refine),
// then evaluates the fit with unknown errors; with a directory, one correlation-matrix file per
// fitted spectrum. When the other error method stood in, a note says so.
void fitSpectra(AppState &app, const BatchOptions &options, BatchStreams &streams,
                MessageLog &log) {
    ConstraintSet constraints;
    // Only the error method is taken from the statistics settings: the errors stay unknown.
    StatisticsSettings settings;
    settings.errorMethod = options.errors.value_or(
        ReadStatisticsSettings(platform::Profile::load(app.SettingsPath)).errorMethod);
    for (int i = 0; i < app.Spectra.count(); ++i) {
        Spectrum &s = app.Spectra.at(i);
        if (s.Params.Fitting <= 0 || !s.Params.FitParameters || s.Params.FitParameters->empty())
            continue;
        if (streams.progress)
            streams.err << "\rfitting spectrum " << i + 1 << std::flush;
        FittingHost host;
        FitWorkspace workspace;
        RunMinimiser({s, app.Spectra, host, workspace, constraints, -1, options.refine});
        Statistics statistics(settings);
        statistics.open(workspace, constraints);
        statistics.refresh(workspace, constraints, "");
        const std::string spectrum = "spectrum " + std::to_string(i + 1);
        if (!statistics.evaluate({s, app.Spectra, workspace, constraints, nullptr, "0", {}}))
            log.say("the fit of " + spectrum + " could not be evaluated");
        else if (statistics.errorMethodStoodIn())
            log.note(spectrum + ": " + statistics.errorMethodNote());
        if (options.correlationDirectory.empty())
            continue;
        std::string path = (std::filesystem::path(options.correlationDirectory) /
                            ("spectrum" + std::to_string(i + 1) + ".dat"))
                               .string();
        SavedFile saved = WriteCorrelationFile(path, statistics.table());
        if (!saved.ok)
            log.say("Error: " + saved.message);
    }
    endProgress(streams);
}

int runProject(AppState &app, const BatchOptions &options, BatchStreams &streams, MessageLog &log) {
    std::optional<OutputOptions> chosen = outputOptions(app, options, log);
    if (!chosen)
        return ExitUsage;
    ProjectState state;
    BatchProjectHost host(app.Spectra, log, streams);
    bool loaded = LoadProject(app, options.project, state, host);
    endProgress(streams);
    for (int i = 0; i < app.Spectra.count(); ++i)
        sayColumns(options, log, app.Spectra.at(i).FullPath, app.Spectra.at(i));
    if (!loaded || app.Spectra.count() == 0) {
        if (loaded)
            log.say("the project holds no spectrum that could be loaded");
        return ExitNothingWritten;
    }
    if (options.fit) {
        if (!options.correlationDirectory.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(options.correlationDirectory, ec);
        }
        fitSpectra(app, options, streams, log);
        (*chosen)[OutputOption::Fit] = true;
    }
    return writeOutput(app, state, *chosen, options.outputFile, streams, log);
}

// The output files of a template run. A path that two data files give keeps the later file's
// output, as one thread writing in the order of the files leaves it: a file's output is written
// unless a later file has written that path already, and writes to one path take turns.
class OutputClaims {
public:
    /// `write` for the output at `path` of file `index`; nothing when a later file has written
    /// that path.
    std::optional<OutputResult> write(const std::string &path, size_t index,
                                      const std::function<OutputResult()> &write) {
        Claim *claim = nullptr;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            claim = &m_claims[path];
        }
        const std::lock_guard<std::mutex> lock(claim->mutex);
        if (claim->last && *claim->last > index)
            return std::nullopt;
        OutputResult result = write();
        if (result.ok)
            claim->last = index;
        return result;
    }

private:
    struct Claim {
        std::mutex mutex;
        std::optional<size_t> last; // the latest file that wrote the path
    };
    std::mutex m_mutex;
    std::map<std::string, Claim> m_claims; // its nodes stay where they are
};

// What every file of a template run shares, and only reads.
struct TemplateWork {
    const BatchOptions &options;
    const Spectrum &kept;
    const OutputOptions &chosen;
    MessageLog &log;
    OutputClaims &claims;
};

// A thread's own state for the files it processes: the application's paths and default
// spectrum, and a current format of its own, which every recognition overwrites.
struct TemplateWorker {
    TemplateWorker(const AppState &shared, MessageLog &log) : reader(log) {
        app.SettingsPath = shared.SettingsPath;
        app.FormatsPath = shared.FormatsPath;
        app.ProgramDirectory = shared.ProgramDirectory;
        app.SettingsReadOnly = shared.SettingsReadOnly;
        app.DefaultSpectrum = std::make_unique<Spectrum>(*shared.DefaultSpectrum);
        app.CurrentSpectrum = app.DefaultSpectrum.get();
    }
    AppState app;
    ProcessingHost processing;
    BatchReaderHost reader;
};

// Reads, processes and writes data file `index`; the number of output files written.
int processFile(TemplateWorker &worker, const TemplateWork &work, size_t index) {
    const std::string &file = work.options.files[index];
    MessageLog &log = work.log;
    std::vector<std::unique_ptr<Spectrum>> ofFile = SpectraForFile(worker.app, file);
    if (ofFile.empty() || ofFile.front()->FileType == 100) {
        platform::MessageBox(nullptr, UnknownTypeText(file), file, platform::Icon::Exclamation);
        return 0;
    }
    int written = 0;
    bool several = ofFile.size() > 1;
    std::string stem = std::filesystem::path(file).stem().string();
    for (std::unique_ptr<Spectrum> &owned : ofFile) {
        SpectrumList one;
        Spectrum &s = *owned;
        one.append(std::move(owned));
        s.Params.ModeTF = work.kept.Params.ModeTF;
        log.setFile(file);
        ReadSpectrum(ReadContextOf(worker.app, worker.reader), s);
        log.setFile({});
        sayColumns(work.options, log, file, s);
        // A file that could not be read has no output: its message named it.
        if (s.ReadFailed)
            continue;
        ProcessingContext context{one, worker.processing};
        CopyPropertyGroup(work.kept, s, PropertyGroup::All, worker.processing, nullptr);
        Recalculate(context, s, false, StageFull, RedrawNone);
        // The fit is evaluated on the processed spectrum, over its working range, as a loaded
        // project's is; a spectrum with its fit off has none to write.
        if (s.Params.Fitting > 0) {
            FittingHost fittingHost;
            FittingGroup group(one, fittingHost);
            group.setSpectrum(&s);
            group.evaluateOnce();
        }
        std::string name = several ? stem + "_" + std::string(1, s.SeparateColumn) : stem;
        std::string path =
            (std::filesystem::path(work.options.outputDirectory) / (name + ".dat")).string();
        // Each file is written whole or not at all; they reach the disk together at the end.
        const std::optional<OutputResult> result = work.claims.write(path, index, [&] {
            return WriteOutputFile(path, OutputSource{one, 0, false}, work.chosen,
                                   platform::Durability::Unsynced);
        });
        if (!result || result->ok)
            ++written;
        else
            log.say("Error: " + result->message);
    }
    return written;
}

// The files of the run on `jobs` threads of their own, one job too. Each file's messages are
// kept and written, with the progress, in the order of the files; the number of output files
// written. (The formula module keeps caches for each thread that uses it, which are to end with
// their thread while the module is loaded.)
int processFiles(const AppState &app, const TemplateWork &work, int jobs, BatchStreams &streams) {
    const size_t count = work.options.files.size();
    std::vector<MessageLog::Capture> captures(count);
    std::vector<int> written(count, 0);
    std::vector<char> finished(count, 0);
    std::mutex mutex;
    std::condition_variable finishing;
    std::atomic<size_t> next{0};
    auto workThrough = [&] {
        TemplateWorker worker(app, work.log);
        for (size_t k; (k = next++) < count;) {
            {
                const MessageLog::Capturing capturing(captures[k]);
                written[k] = processFile(worker, work, k);
            }
            const std::lock_guard<std::mutex> lock(mutex);
            finished[k] = 1;
            finishing.notify_all();
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < jobs && static_cast<size_t>(t) < count; ++t)
        threads.emplace_back(workThrough);
    int total = 0;
    for (size_t k = 0; k < count; ++k) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            finishing.wait(lock, [&] { return finished[k] != 0; });
        }
        work.log.emit(captures[k]);
        captures[k] = {};
        total += written[k];
        if (streams.progress)
            streams.err << "\r" << k + 1 << "/" << count << std::flush;
    }
    for (std::thread &t : threads)
        t.join();
    return total;
}

int runTemplate(AppState &app, const BatchOptions &options, BatchStreams &streams,
                MessageLog &log) {
    std::optional<OutputOptions> chosen = outputOptions(app, options, log);
    if (!chosen)
        return ExitUsage;
    (*chosen)[OutputOption::OnlyCurrentSpectrum] = true;
    ProjectState state;
    BatchProjectHost host(app.Spectra, log, streams);
    if (!LoadProject(app, options.project, state, host) || app.Spectra.count() == 0) {
        if (app.Spectra.count() == 0)
            log.say("the template project holds no spectrum that could be loaded");
        return ExitNothingWritten;
    }
    std::error_code ec;
    std::filesystem::create_directories(options.outputDirectory, ec);
    if (!std::filesystem::is_directory(options.outputDirectory)) {
        log.say("Error: Cannot write the file " + options.outputDirectory + ": " +
                (ec ? ec.message() : std::string("not a directory")));
        return ExitNothingWritten;
    }

    // The template stays out of the list, so each file is processed alone.
    auto kept = std::make_unique<Spectrum>(std::move(app.Spectra.at(0)));
    app.Spectra.clear();
    app.CurrentSpectrum = app.DefaultSpectrum.get();

    keepFreedMemory();
    OutputClaims claims;
    const TemplateWork work{options, *kept, *chosen, log, claims};
    const int jobs = options.jobs > 0
                         ? options.jobs
                         : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    const int written = processFiles(app, work, jobs, streams);
    endProgress(streams);
    if (written > 0 && !platform::FlushFileSystem(options.outputDirectory))
        log.say("Error: Cannot write the file " + options.outputDirectory);
    return written == 0 ? ExitNothingWritten : ExitDone;
}

} // namespace

int RunBatch(const BatchOptions &options, const std::string &programDirectory,
             BatchStreams &streams) {
    MessageLog log(streams.err, streams.progress);
    AppState app;
    app.SettingsReadOnly = true;
    SetPaths(app, programDirectory + "/orven");
    if (!options.settingsFile.empty())
        app.SettingsPath = options.settingsFile;
    if (!options.formatsFile.empty())
        app.FormatsPath = options.formatsFile;
    if (!StartUpWithPaths(app, BatchModules))
        return ExitNothingWritten;
    int status = options.templateMode ? runTemplate(app, options, streams, log)
                                      : runProject(app, options, streams, log);
    app.CurrentSpectrum = nullptr;
    app.Spectra.clear();
    app.libraries.release();
    if (status == ExitDone && log.count() > 0)
        return ExitMessages;
    return status;
}

} // namespace orven::batch
