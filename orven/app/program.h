// The program's whole life: start-up, the main window's message loop, shut-down.
#pragma once

#include <functional>
#include <string>

class QWidget;

/// Runs the program; returns its exit code. The program's own file names its settings file and
/// the directory of its modules: `programPath` when given (tests name files of their own), else
/// the running executable, resolved, so that a program started through a symbolic link, or found
/// through PATH, finds what lies beside the file the link leads to. `started`, when given, is
/// called with the main window once it is shown (tests use it to drive and close the window).
int RunProgram(int argc, char **argv, const std::function<void(QWidget &)> &started = {},
               const std::string &programPath = {});
