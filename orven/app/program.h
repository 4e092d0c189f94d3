// The program's whole life: start-up, the main window's message loop, shut-down.
#pragma once

#include <functional>

class QWidget;

/// Runs the program; returns its exit code. `argv[0]` is the program's own path, which names
/// its settings file and the directory of its modules. `started`, when given, is called with
/// the main window once it is shown (tests use it to drive and close the window).
int RunProgram(int argc, char **argv, const std::function<void(QWidget &)> &started = {});
