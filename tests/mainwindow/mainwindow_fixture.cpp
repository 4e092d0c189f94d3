/*
 * Builds the real main window for each test and takes it down afterwards. Settings go to a scratch
 * directory before start-up, and the window is made only once start-up has succeeded. An observer
 * on the presenter records each recalculation, and opening the example empties that record.
 */
#include "mainwindow_fixture.h"

#include "qtplatform.h"

#include <QApplication>

#include <filesystem>

namespace fs = std::filesystem;

void MainWindowFixture::SetUp() {
    scratch.holdSettingsOf(app);
    fs::copy_file(fs::path(ORVEN_SOURCE_DIR) / "defaults/formats.ini", scratch.file("formats.ini"));
    app.ProgramDirectory = std::string(ORVEN_BIN_DIR) + "/";
    ASSERT_TRUE(orven::StartUpWithPaths(app));
    platform::qt::InstallQtSinks();
    loader = std::make_unique<FormLoader>(ControlFactories(app.libraries));
    window = std::make_unique<MainWindow>(app, *loader);
    window->presenter().setRecalculationObserver(
        [this](const orven::Spectrum &, uint8_t stage, uint8_t redraw) {
            recalculations.push_back({stage, redraw});
        });
    window->show();
    QApplication::processEvents();
}

void MainWindowFixture::TearDown() {
    // The window was built on the loader, so it goes first.
    window.reset();
    loader.reset();
}

void MainWindowFixture::openExample() {
    window->loadProject((fs::path(ORVEN_SOURCE_DIR) / "examples/example.orp").string());
    QApplication::processEvents();
    recalculations.clear();
}
