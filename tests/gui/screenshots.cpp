// orven-screenshots DIR: a PNG of every window and dialog built so far, named after the window
// ("-2x" added when the screen's scale is 2), for looking at what was built. Exit status 1 when
// a window could not be built or rendered as more than a blank area.
#include "addspecialdialog.h"
#include "dialogbase.h"
#include "editorwindow.h"
#include "fitting/ui/constraindialog.h"
#include "fitting/ui/ftestdialog.h"
#include "fitting/ui/statisticsdialog.h"
#include "formloader.h"
#include "formview.h"
#include "graphview.h"
#include "graphwindow.h"
#include "guiresources.h"
#include "linesettingsdialog.h"
#include "mainwindow.h"
#include "picturedialog.h"
#include "removedialog.h"
#include "spectra/ui/defineformatdialog.h"
#include "spectra/ui/formatsdialog.h"
#include "spectra/ui/openprojectdialog.h"
#include "spectra/ui/outputdialog.h"
#include "spectra/ui/spectrumfiledialog.h"

#include "../fittingui/fitted_example.h"

#include "processing/recalculate.h"
#include "shell/startup.h"

#include "platform/modules.h"
#include "platform/profile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The name becomes the stem of the picture's file name. The widget is made only when the shot's
// turn comes, so each maker sees the program state as the shots before it left it.
struct Shot {
    const char *name;
    std::function<std::unique_ptr<QWidget>()> make;
};

// A window is legible when it is more than one colour.
bool hasContent(const QImage &image) {
    if (image.isNull())
        return false;
    // Every pixel is compared with the top-left one. A plain QWidget is a single colour and fails
    // this test, which is how the makers below report that they could not build their window.
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

GuiResources Resources() {
    GuiResources r;
    // QApplication::font() is read here, so this may only be called once the application object
    // exists.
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
        // Wrong usage has its own status, apart from the 1 that reports failed pictures.
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);

    // The factories are addresses of code inside these modules. The modules are declared first and
    // so are destroyed after the factories and the loader that use them.
    std::vector<std::unique_ptr<platform::Module>> modules;
    std::vector<FormLoader::Factory> factories;
    for (const char *name : {"ctrlpack.so", "leafhead.so", "leafbody.so"})
        if (auto m = platform::Module::open(name, platform::ProgramDirectory())) {
            // A module without this entry stays open but adds no factory. One that cannot be
            // opened is reported and skipped; the exit status changes only if a picture fails as a
            // result.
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
    // Declared after the scratch directory, so the state is destroyed before the directory holding
    // its settings file is removed.
    orven::AppState state;
    state.ProgramDirectory = platform::ProgramDirectory();
    state.SettingsPath = scratch.filePath(QStringLiteral("orven.ini")).toStdString();
    state.FormatsPath = ORVEN_SOURCE_DIR "/defaults/formats.ini";
    // A failed start does not end the program: the makers that need the state return an empty
    // widget, and the dialogs that do not check this flag are still tried.
    const bool started = orven::StartUpWithPaths(state);
    // Each call builds a new main window on the one shared state. Loading the example or clearing
    // the spectra therefore also affects the shots that follow.
    auto mainWindow = [&](bool withExample) -> std::unique_ptr<QWidget> {
        if (!started)
            return std::make_unique<QWidget>();
        if (!withExample) {
            // The current spectrum is moved to the default one before the list is cleared, so it
            // is not left pointing at an entry that has just been removed.
            state.CurrentSpectrum = state.DefaultSpectrum.get();
            state.Spectra.clear();
        }
        auto window = std::make_unique<MainWindow>(state, loader);
        if (withExample)
            window->loadProject(ORVEN_SOURCE_DIR "/examples/example.orp");
        else
            window->presenter().enterEmptyState();
        return window;
    };

    // The graph window of a main window on the example project, at a fixed size, drawn without
    // the flash of the current spectrum; the second picture with the legend and the first
    // derivative on the right axis.
    std::unique_ptr<QWidget> graphOwner;
    auto graphWindow = [&](bool legend) -> std::unique_ptr<QWidget> {
        if (!started)
            return std::make_unique<QWidget>();
        // Written before the window is built, and written for both cases, so that a call does not
        // inherit the value of the one before. editedGraph writes nothing here and finds the value
        // of the last graphWindow call.
        platform::WriteProfileString(state.SettingsPath, "Graph", "Legend", legend ? "1" : "0");
        // The new main window is complete before the assignment destroys the one from the previous
        // graph shot.
        graphOwner = mainWindow(true);
        GraphWindow *graph = static_cast<MainWindow &>(*graphOwner).graphWindow();
        if (!graph)
            return std::make_unique<QWidget>();
        graph->resize(640, 440);
        // The flag is set after mainWindow has loaded the project, because it belongs to the
        // spectrum that is current from then on.
        if (legend)
            state.CurrentSpectrum->Params.vis_muDer = true;
        graph->suppressNextFlash();
        graph->command(GraphWindow::MaximizeView);
        // The shot takes the graph over from the main window. It is deleted at the end of its turn
        // in the loop at the bottom of main, while graphOwner is still alive.
        return std::unique_ptr<QWidget>(graph);
    };

    // The graph window while the base line is edited: knots, the pre-edge background with its
    // region markers and the post-edge markers; and its pop-up menu as a right click opens it,
    // away from the knots and over one, grabbed while it is open.
    auto editedGraph = [&]() -> GraphWindow * {
        if (!started)
            return nullptr;
        // The graph returned below still belongs to this main window. The menu shots leave it
        // there, while the editing shot takes it over.
        graphOwner = mainWindow(true);
        auto &window = static_cast<MainWindow &>(*graphOwner);
        GraphWindow *graph = window.graphWindow();
        if (!graph)
            return nullptr;
        graph->resize(640, 440);
        orven::SpectrumParams &p = state.CurrentSpectrum->Params;
        p.BaseLine = 1;
        p.BaseLineNKnots = 8;
        p.vis_baseline_subtr = false;
        p.vis_preedge_subtr = false;
        p.WhereEnergy = 3;
        // All parameters are set before this single recalculation, so that the knots and curves
        // drawn afterwards follow from the same values.
        window.presenter().recalculateCurrent(false, orven::StageFull, orven::RedrawFull);
        graph->suppressNextFlash();
        graph->command(GraphWindow::MaximizeView);
        graph->show();
        QApplication::processEvents();
        // The image is thrown away; the call makes the view paint itself once at its final size,
        // before editingMenu asks it for the pixel position of a knot.
        graph->view().grab();
        return graph;
    };
    auto editingMenu = [&](bool overKnot) -> std::unique_ptr<QWidget> {
        GraphWindow *graph = editedGraph();
        if (!graph)
            return std::make_unique<QWidget>();
        GraphView &view = graph->view();
        // This is the third knot, so the spectrum needs at least three; editedGraph asks for
        // eight.
        const orven::Knot &knot = (*state.CurrentSpectrum->Params.BaseLineKnots)[2];
        const QPoint at = overKnot ? view.pixelOf(knot.x, knot.y) : view.rect().center();
        auto picture = std::make_unique<QLabel>();
        // The menu holds up sendEvent below in its own event loop, so the timer has to be started
        // first and takes the picture from inside that loop. Closing the menu lets sendEvent
        // return.
        QTimer::singleShot(50, [&picture] {
            if (QWidget *menu = QApplication::activePopupWidget()) {
                picture->setPixmap(menu->grab());
                menu->close();
            }
        });
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // The buttons argument is the state after the event, as Qt defines it: the right
            // button is down for the press and no button is down for the release. The global
            // position is passed as well, in screen coordinates.
            QMouseEvent event(type, at, view.mapToGlobal(at), Qt::RightButton,
                              type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton,
                              {});
            QApplication::sendEvent(&view, &event);
        }
        // The label got its pixmap during the loop above and still has its old size, so it is
        // fitted to the picture before it is grabbed.
        picture->adjustSize();
        return picture;
    };

    // The components menu of the main window on the example project, its space all four
    // spectra, the second component dropped.
    std::unique_ptr<QWidget> menuOwner;
    // The style and the menu's main window are declared in main rather than in the lambda, so both
    // outlive the menu that is returned.
    orven::mainwindow::ScrollingMenuStyle menuStyle;
    auto componentsMenu = [&]() -> std::unique_ptr<QWidget> {
        if (!started)
            return std::make_unique<QWidget>();
        menuOwner = mainWindow(true);
        auto &window = static_cast<MainWindow &>(*menuOwner);
        // The text is entered and the button clicked as a user would do it. If either control is
        // missing, the shot fails as blank.
        auto *space = window.control<QLineEdit>(531);
        auto *ok = window.control<QAbstractButton>(536);
        if (!space || !ok)
            return std::make_unique<QWidget>();
        space->setText(QStringLiteral("all"));
        ok->click();
        QApplication::processEvents();
        orven::mainwindow::ComponentsMenu &components = window.presenter().componentsMenu();
        // Items count from FirstItem, so adding 1 names the second. The toggle has to come before
        // items() is read, or the menu would show the component as still present.
        components.toggle(orven::mainwindow::ComponentsMenu::FirstItem + 1);
        // The menu is filled but not executed. The loop below shows it like any other widget,
        // which does not block, so no timer is needed here.
        auto menu = std::make_unique<QMenu>();
        orven::mainwindow::FillMenu(*menu, components.items(), menuStyle);
        return menu;
    };

    // The file dialogs start in the examples, on the example spectrum; the output dialog has
    // two spectra to choose from.
    const DialogContext dialogs{loader, resources, state};
    const std::string example = ORVEN_SOURCE_DIR "/examples/cu_foil_synthetic_transmission.dat";
    // The path, type and mode are shared by both spectrum dialogs and live in main, so they are
    // still there while a dialog is shown after its maker has returned.
    std::string chosenPath = example;
    int16_t chosenType = 107, chosenMode = 1;
    orven::SpectrumList outputSpectra;
    // Both entries are created from the same example file; the list only needs more than one
    // spectrum.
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

    // The statistics dialog on the example's mixture spectrum fitted by the default formula,
    // with a decomposed map of its first two parameters.
    std::unique_ptr<fittingui_test::FittedExample> fitted;
    auto statisticsDialog = [&]() -> std::unique_ptr<QWidget> {
        if (!started)
            return std::make_unique<QWidget>();
        // Kept in main because the dialog is given the workspace and constraints of this object's
        // group and must not outlive them. The fit has to run before evaluate, which works on its
        // result.
        fitted = std::make_unique<fittingui_test::FittedExample>(
            state, ORVEN_SOURCE_DIR "/examples/example.orp", 4);
        fitted->fit(fittingui_test::DefaultFormula, fittingui_test::DefaultStarts);
        const orven::fittingui::StatisticsContext context{loader,
                                                          resources,
                                                          state.SettingsPath,
                                                          state.Spectra,
                                                          fitted->group().workspace(),
                                                          fitted->group().constraints(),
                                                          {}};
        auto d = std::make_unique<orven::fittingui::StatisticsDialog>(context, nullptr);
        d->evaluate(fitted->spectrum());
        // Clicked in this order, after evaluate. A button that is not found is passed over, so the
        // picture is then taken without its effect.
        for (int button : {725, 310})
            if (auto *b = d->control<QAbstractButton>(button))
                b->click();
        return d;
    };

    // The shots run in this order on one state. The empty main window clears the spectra, and the
    // components menu after it loads the example again through mainWindow, so a new shot should
    // set up what it needs itself.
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
        {"define-format",
         [&] {
             return std::make_unique<DefineFormatDialog>(
                 dialogs, nullptr, ORVEN_SOURCE_DIR "/../shared/data/xas/tipb.305");
         }},
        {"add-special",
         [&] {
             return std::make_unique<AddSpecialDialog>(
                 loader, resources, nullptr,
                 orven::mainwindow::SpecialDefinition{orven::SpecialAverage, true, 1, 2},
                 orven::mainwindow::SpecialSources{4, 3, {true, true, true}});
         }},
        {"remove-spectra",
         [&] { return std::make_unique<RemoveDialog>(loader, resources, nullptr, 4); }},
        {"constrain-parameters",
         [&] {
             // Static, because the dialog is shown after this maker has returned and a local set
             // would be gone by then.
             static orven::ConstraintSet constraints;
             constraints.accept("b<1\r\nc=1-a-b\r\nfin0.1..0.5", nullptr);
             return std::make_unique<orven::fittingui::ConstrainDialog>(loader, resources, nullptr,
                                                                        constraints);
         }},
        {"line-settings",
         [&] { return std::make_unique<LineSettingsDialog>(loader, resources, nullptr, style); }},
        {"save-picture",
         [&] {
             return std::make_unique<PictureDialog>(nullptr, "/home/user/graph.png",
                                                    QSize(640, 440));
         }},
        {"every-control",
         [&] { return std::make_unique<DialogBase>(loader, 9000, resources, nullptr); }},
        {"editor",
         [&] {
             // open returns a plain pointer and is given no parent, so the window is wrapped here
             // for the loop to delete.
             return std::unique_ptr<QWidget>(EditorWindow::open(
                 nullptr, ORVEN_SOURCE_DIR "/examples/cu_foil_synthetic_transmission.dat",
                 resources.NormalFont, 3));
         }},
        {"main-window", [&] { return mainWindow(true); }},
        {"graph", [&] { return graphWindow(false); }},
        {"graph-legend-derivative", [&] { return graphWindow(true); }},
        {"graph-editing",
         [&] {
             GraphWindow *graph = editedGraph();
             // Without a graph the empty widget stands in, and the shot is counted as failed.
             return graph ? std::unique_ptr<QWidget>(graph) : std::make_unique<QWidget>();
         }},
        {"graph-editing-menu", [&] { return editingMenu(false); }},
        {"graph-knot-menu", [&] { return editingMenu(true); }},
        {"main-window-empty", [&] { return mainWindow(false); }},
        {"components-menu", [&] { return componentsMenu(); }},
        {"statistics-with-map", [&] { return statisticsDialog(); }},
        {"f-test",
         [&] {
             return std::make_unique<orven::fittingui::FTestDialog>(loader, resources, nullptr,
                                                                    0.632, 335.0, 335);
         }},
    };

    // The limit lies between the scales 1 and 2: a ratio of 1.25 adds nothing, while 2 adds the
    // suffix, so runs at both scales can share a directory.
    const QString suffix = qApp->devicePixelRatio() > 1.5 ? QStringLiteral("-2x") : QString();
    int failures = 0;
    for (const Shot &shot : shots) {
        // The pointer is used without a check, so a maker must return a widget even when it fails.
        // The window is destroyed at the end of each turn.
        std::unique_ptr<QWidget> window = shot.make();
        window->show();
        // Lets pending layout and paint events run, so that the grab shows the finished window.
        QApplication::processEvents();
        QImage picture = window->grab().toImage();
        QString file = dir + QLatin1Char('/') + QLatin1String(shot.name) + suffix + ".png";
        // A blank picture is not saved at all, so a file from an earlier run stays as it was. A
        // failed save counts in the same way.
        if (!hasContent(picture) || !picture.save(file)) {
            std::fprintf(stderr, "orven-screenshots: %s was not rendered\n", shot.name);
            ++failures;
            // One failure does not stop the run: the remaining windows are still drawn, and the
            // status reports the failure at the end.
            continue;
        }
        std::printf("%s\n", qPrintable(file));
    }
    return failures == 0 ? 0 : 1;
}
