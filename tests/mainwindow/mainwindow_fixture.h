// The main window on the program's real modules, with its settings in a scratch directory and
// every recalculation it asks for recorded.
#pragma once

#include "formloader.h"
#include "harness.h"
#include "mainwindow.h"

#include "shell/startup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

struct Recalculation {
    uint8_t stage, redraw;
    bool operator==(const Recalculation &) const = default;
};

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Loads examples/example.orp and forgets the recalculations of the loading.
    void openExample();

    gui_test::ScratchDir scratch;
    gui_test::MessageRecorder messages;
    orven::AppState app;
    std::unique_ptr<FormLoader> loader;
    std::unique_ptr<MainWindow> window;
    std::vector<Recalculation> recalculations;
};
