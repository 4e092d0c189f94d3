// What every file and format dialog is built with: the form loader with the control modules,
// the program's fonts and brushes, and the application state (its settings and formats files,
// its current user format, its spectra).
#pragma once

class FormLoader;
struct GuiResources;

namespace orven {
struct AppState;
}

struct DialogContext {
    FormLoader &loader;
    const GuiResources &resources;
    orven::AppState &app;
};
