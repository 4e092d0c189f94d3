// The program's whole life: start-up, the main window's message loop, shut-down.
#pragma once

/// Runs the program; returns its exit code. `argv[0]` is the program's own path, which names
/// its settings file and the directory of its modules.
int RunProgram(int argc, char **argv);
