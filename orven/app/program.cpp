#include "program.h"

#include "formloader.h"
#include "mainwindow.h"
#include "qtplatform.h"
#include "shell/commandline.h"
#include "shell/startup.h"

#include "platform/modules.h"

#include <QApplication>
#include <QPointer>

#include <string>
#include <vector>

int RunProgram(int argc, char **argv, const std::function<void(QWidget &)> &started,
               const std::string &programPath) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ORVEN"));
    platform::qt::InstallQtSinks();

    orven::AppState app;
    if (!orven::StartUp(app, programPath.empty() ? platform::ProgramPath() : programPath))
        return 1;

    FormLoader loader(ControlFactories(app.libraries));
    int result = 0;
    orven::ClosingState closing;
    {
        MainWindow window(app, loader);
        window.show();
        if (started)
            started(window);
        std::vector<std::string> arguments(argv + 1, argv + argc);
        orven::HandleCommandLine(app, arguments, window);
        result = application.exec();
        closing = window.closingState();
    }
    // Every widget goes before the modules: the controls' code lives in them. A window with an
    // owner goes with its owner, so each is deleted only while it still exists.
    std::vector<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        windows.emplace_back(w);
    for (QPointer<QWidget> &w : windows)
        delete w.data();
    orven::ShutDown(app, closing);
    return result;
}
