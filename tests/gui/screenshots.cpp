// orven-screenshots DIR: a PNG of every window and dialog built so far, named after the window
// ("-2x" added when the screen's scale is 2), for looking at what was built. Exit status 1 when
// a window could not be built or rendered as more than a blank area.
#include "dialogbase.h"
#include "editorwindow.h"
#include "formloader.h"
#include "guiresources.h"
#include "linesettingsdialog.h"
#include "mainwindow.h"
#include "spectra/ui/formatsdialog.h"
#include "spectra/ui/openprojectdialog.h"
#include "spectra/ui/outputdialog.h"
#include "spectra/ui/spectrumfiledialog.h"

#include "shell/startup.h"

#include "platform/modules.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

struct Shot {
    const char *name;
    std::function<std::unique_ptr<QWidget>()> make;
};

// A window is legible when it is more than one colour.
bool hasContent(const QImage &image) {
    if (image.isNull())
        return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

GuiResources Resources() {
    GuiResources r;
    r.NormalFont = r.LabelFont = r.SymbolFont = QApplication::font();
    r.BoldFont = r.NormalFont;
    r.BoldFont.setBold(true);
    r.InFrameBrush = r.OutFrameBrush = QBrush(QColor(192, 192, 192));
    return r;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: orven-screenshots DIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);

    std::vector<std::unique_ptr<platform::Module>> modules;
    std::vector<FormLoader::Factory> factories;
    for (const char *name : {"ctrlpack.so", "leafhead.so", "leafbody.so"})
        if (auto m = platform::Module::open(name, platform::ProgramDirectory())) {
            if (auto f = reinterpret_cast<FormLoader::Factory>(m->entry("CreateControl")))
                factories.push_back(f);
            modules.push_back(std::move(m));
        } else {
            std::fprintf(stderr, "orven-screenshots: cannot open %s\n", name);
        }
    FormLoader loader(factories);
    const GuiResources resources = Resources();
    orven::LineSpec style{255, 127, 0, 1, 3};

    // The main window works on the program's state: the modules beside this tool, the settings
    // in a scratch directory, the example project.
    QTemporaryDir scratch;
    orven::AppState state;
    state.ProgramDirectory = platform::ProgramDirectory();
    state.SettingsPath = scratch.filePath(QStringLiteral("orven.ini")).toStdString();
    state.FormatsPath = ORVEN_SOURCE_DIR "/defaults/formats.ini";
    const bool started = orven::StartUpWithPaths(state);
    auto mainWindow = [&](bool withExample) -> std::unique_ptr<QWidget> {
        if (!started)
            return std::make_unique<QWidget>();
        if (!withExample) {
            state.CurrentSpectrum = state.DefaultSpectrum.get();
            state.Spectra.clear();
        }
        auto window = std::make_unique<MainWindow>(state, loader);
        if (withExample)
            window->loadProject(ORVEN_SOURCE_DIR "/examples/example.orp");
        else
            window->openAddDialog();
        return window;
    };

    // The file dialogs start in the examples, on the example spectrum; the output dialog has
    // two spectra to choose from.
    const DialogContext dialogs{loader, resources, state};
    const std::string example = ORVEN_SOURCE_DIR "/examples/cu_foil_synthetic_transmission.dat";
    std::string chosenPath = example;
    int16_t chosenType = 107, chosenMode = 1;
    orven::SpectrumList outputSpectra;
    for (int n = 0; n < 2; ++n)
        outputSpectra.append(orven::CreateSpectrum(example, orven::SpectrumKind::Full,
                                                   state.DefaultSpectrum.get(), example));
    const orven::OutputSource outputSource{outputSpectra, 0, false};
    orven::OutputOptions outputOptions;
    auto spectrumDialog = [&](bool addMode) -> std::unique_ptr<QWidget> {
        if (!started)
            return std::make_unique<QWidget>();
        return std::make_unique<SpectrumFileDialog>(
            dialogs, nullptr, addMode, orven::SpectrumTypes(), chosenType, chosenMode, chosenPath);
    };

    const std::vector<Shot> shots = {
        {"add-spectra", [&] { return spectrumDialog(true); }},
        {"replace-spectrum", [&] { return spectrumDialog(false); }},
        {"open-project",
         [&] {
             return std::make_unique<OpenProjectDialog>(dialogs, nullptr,
                                                        ORVEN_SOURCE_DIR "/examples/*.orp");
         }},
        {"save-project-as",
         [&] { return std::make_unique<SaveAsDialog>(dialogs, nullptr, "Project", example); }},
        {"make-output-file",
         [&] {
             return std::make_unique<OutputDialog>(dialogs, nullptr, example, outputOptions,
                                                   outputSource);
         }},
        {"formats", [&] { return std::make_unique<FormatsDialog>(dialogs, nullptr, 113); }},
        {"line-settings",
         [&] { return std::make_unique<LineSettingsDialog>(loader, resources, nullptr, style); }},
        {"every-control",
         [&] { return std::make_unique<DialogBase>(loader, 9000, resources, nullptr); }},
        {"editor",
         [&] {
             return std::unique_ptr<QWidget>(EditorWindow::open(
                 nullptr, ORVEN_SOURCE_DIR "/examples/cu_foil_synthetic_transmission.dat",
                 resources.NormalFont, 3));
         }},
        {"main-window", [&] { return mainWindow(true); }},
        {"main-window-empty", [&] { return mainWindow(false); }},
    };

    const QString suffix = qApp->devicePixelRatio() > 1.5 ? QStringLiteral("-2x") : QString();
    int failures = 0;
    for (const Shot &shot : shots) {
        std::unique_ptr<QWidget> window = shot.make();
        window->show();
        QApplication::processEvents();
        QImage picture = window->grab().toImage();
        QString file = dir + QLatin1Char('/') + QLatin1String(shot.name) + suffix + ".png";
        if (!hasContent(picture) || !picture.save(file)) {
            std::fprintf(stderr, "orven-screenshots: %s was not rendered\n", shot.name);
            ++failures;
            continue;
        }
        std::printf("%s\n", qPrintable(file));
    }
    return failures == 0 ? 0 : 1;
}
