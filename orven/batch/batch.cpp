#include "batch/batch.h"

#include "fitting/corrfile.h"
#include "fitting/group.h"
#include "fitting/minimiser.h"
#include "fitting/statistics.h"
#include "processing/applyall.h"
#include "processing/recalculate.h"
#include "shell/startup.h"
#include "spectra/dropfiles.h"
#include "spectra/filecheck.h"
#include "spectra/output.h"
#include "spectra/project.h"

#include "platform/messages.h"
#include "platform/profile.h"

#include <filesystem>
#include <malloc.h>
#include <ostream>
#include <sstream>

namespace orven::batch {
namespace {

const std::vector<std::string> BatchModules = {"splines", "linalg", "exprcalc", "dataread"};

// Every message box of the run goes to the message stream and counts; boxes are answered with
// their default button, questions of the reader skip the spectrum concerned.
class MessageLog {
public:
    explicit MessageLog(std::ostream &err) : m_err(err) {
        m_previous = platform::SetMessageResponder([this](const platform::MessageRequest &r) {
            // With a file named, the caption "Error" says nothing more.
            const bool plain = r.caption.empty() || (!m_file.empty() && r.caption == "Error");
            say(plain ? r.text : r.caption + ": " + r.text);
            return platform::DefaultAnswer(r.buttons);
        });
    }
    ~MessageLog() { platform::SetMessageResponder(m_previous); }
    MessageLog(const MessageLog &) = delete;
    MessageLog &operator=(const MessageLog &) = delete;

    void say(const std::string &text) {
        ++m_count;
        m_err << (m_file.empty() ? text : m_file + ": " + text) << '\n';
    }
    int count() const { return m_count; }
    /// Every message until the next call names `file` (none when empty): the data file being
    /// read, so that a message of a run over many files says which it is about.
    void setFile(const std::string &file) { m_file = file; }

private:
    std::ostream &m_err;
    platform::MessageResponder m_previous;
    int m_count = 0;
    std::string m_file;
};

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
void sayColumns(const BatchOptions &options, BatchStreams &streams, const std::string &file,
                const Spectrum &s) {
    if (!options.verbose || s.IsSpecial)
        return;
    if (streams.progress)
        streams.err << "\r\033[K";
    streams.err << file << ": " << s.Description << '\n';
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

// Fits every spectrum whose fitting is on to the end of its run, then evaluates the fit with
// unknown errors; with a directory, one correlation-matrix file per fitted spectrum.
void fitSpectra(AppState &app, const BatchOptions &options, BatchStreams &streams,
                MessageLog &log) {
    ConstraintSet constraints;
    for (int i = 0; i < app.Spectra.count(); ++i) {
        Spectrum &s = app.Spectra.at(i);
        if (s.Params.Fitting <= 0 || !s.Params.FitParameters || s.Params.FitParameters->empty())
            continue;
        if (streams.progress)
            streams.err << "\rfitting spectrum " << i + 1 << std::flush;
        FittingHost host;
        FitWorkspace workspace;
        RunMinimiser({s, app.Spectra, host, workspace, constraints});
        Statistics statistics;
        statistics.open(workspace, constraints);
        statistics.refresh(workspace, constraints, "");
        if (!statistics.evaluate({s, app.Spectra, workspace, constraints, nullptr, "0", {}}))
            log.say("the fit of spectrum " + std::to_string(i + 1) + " could not be evaluated");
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
        sayColumns(options, streams, app.Spectra.at(i).FullPath, app.Spectra.at(i));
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
    ProcessingHost processing;
    BatchReaderHost reader(log);
    int written = 0;
    size_t done = 0;
    for (const std::string &file : options.files) {
        ++done;
        if (streams.progress)
            streams.err << "\r" << done << "/" << options.files.size() << std::flush;
        std::vector<std::unique_ptr<Spectrum>> ofFile = SpectraForFile(app, file);
        if (ofFile.empty() || ofFile.front()->FileType == 100) {
            platform::MessageBox(nullptr, UnknownTypeText(file), file, platform::Icon::Exclamation);
            continue;
        }
        bool several = ofFile.size() > 1;
        std::string stem = std::filesystem::path(file).stem().string();
        for (std::unique_ptr<Spectrum> &owned : ofFile) {
            SpectrumList one;
            Spectrum &s = *owned;
            one.append(std::move(owned));
            s.Params.ModeTF = kept->Params.ModeTF;
            log.setFile(file);
            ReadSpectrum(ReadContextOf(app, reader), s);
            log.setFile({});
            sayColumns(options, streams, file, s);
            // A file that could not be read has no output: its message named it.
            if (s.ReadFailed)
                continue;
            ProcessingContext context{one, processing};
            CopyPropertyGroup(*kept, s, PropertyGroup::All, processing, nullptr);
            Recalculate(context, s, false, StageFull, RedrawNone);
            // The fit is evaluated on the processed spectrum, over its working range, as a
            // loaded project's is; a spectrum with its fit off has none to write.
            if (s.Params.Fitting > 0) {
                FittingHost fittingHost;
                FittingGroup group(one, fittingHost);
                group.setSpectrum(&s);
                group.evaluateOnce();
            }
            std::string name = several ? stem + "_" + std::string(1, s.SeparateColumn) : stem;
            std::string path =
                (std::filesystem::path(options.outputDirectory) / (name + ".dat")).string();
            // Each file is written whole or not at all; they reach the disk together below.
            OutputResult result = WriteOutputFile(path, OutputSource{one, 0, false}, *chosen,
                                                  platform::Durability::Unsynced);
            if (result.ok)
                ++written;
            else
                log.say("Error: " + result.message);
        }
    }
    endProgress(streams);
    if (written > 0 && !platform::FlushFileSystem(options.outputDirectory))
        log.say("Error: Cannot write the file " + options.outputDirectory);
    return written == 0 ? ExitNothingWritten : ExitDone;
}

} // namespace

int RunBatch(const BatchOptions &options, const std::string &programDirectory,
             BatchStreams &streams) {
    MessageLog log(streams.err);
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
