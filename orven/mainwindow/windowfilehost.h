// The list and file commands' dialogs as the main window shows them: the program's spectrum,
// project and save dialogs, "Remove spectra", "Add special spectrum" and "Define a format".
#pragma once

#include "filecommandhost.h"

#include "spectra/ui/dialogcontext.h"

#include <functional>
#include <string>

class QWidget;

namespace orven::mainwindow {

class WindowFileHost : public FileCommandHost {
public:
    using ProjectLoader = std::function<void(const std::string &path)>;
    /// The dialogs over `window`, the reader's questions answered by `reader`, projects loaded
    /// by `loadProject`.
    WindowFileHost(const DialogContext &context, QWidget &window, ReaderHost &reader,
                   ProjectLoader loadProject)
        : m_context(context), m_window(window), m_reader(reader),
          m_loadProject(std::move(loadProject)) {}

    bool dataDialogOpen() override;
    std::optional<ChosenFile> addSpectra(const std::string &start, int16_t type,
                                         int16_t modeTF) override;
    std::optional<ChosenFile> replaceSpectrum(const std::string &start, int16_t type,
                                              int16_t modeTF) override;
    std::optional<RemoveChoice> chooseRemoval(int count) override;
    std::optional<SpecialDefinition> chooseSpecial(const SpecialDefinition &shown,
                                                   const SpecialSources &sources) override;
    std::optional<std::string> chooseProject(const std::string &start) override;
    std::optional<std::string> chooseSaveFile(const std::string &key, OutputOptions *options,
                                              const OutputSource *source) override;
    void loadProject(const std::string &path) override { m_loadProject(path); }
    std::optional<DefinedType> defineFormat(const std::string &path) override;
    ReaderHost &readerHost() override { return m_reader; }

private:
    std::optional<ChosenFile> spectrumDialog(bool addMode, const std::string &start, int16_t type,
                                             int16_t modeTF);

    DialogContext m_context;
    QWidget &m_window;
    ReaderHost &m_reader;
    ProjectLoader m_loadProject;
};

} // namespace orven::mainwindow
