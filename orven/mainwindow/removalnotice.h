// The list and file commands' dialogs with a notice before spectra go: once the user has chosen
// which spectra "Remove" takes, or the file that "Replace" reads over the current spectrum, the
// window hears of each spectrum that is about to go, while it still exists.
#pragma once

#include "filecommandhost.h"

#include <functional>

namespace orven::mainwindow {

class MainPresenter;

class RemovalNotice : public FileCommandHost {
public:
    using Notice = std::function<void(const Spectrum *)>;
    RemovalNotice(FileCommandHost &dialogs, MainPresenter &presenter, Notice removing)
        : m_dialogs(dialogs), m_p(presenter), m_removing(std::move(removing)) {}

    bool dataDialogOpen() override { return m_dialogs.dataDialogOpen(); }
    std::optional<ChosenFile> addSpectra(const std::string &start, int16_t type,
                                         int16_t modeTF) override {
        return m_dialogs.addSpectra(start, type, modeTF);
    }
    std::optional<ChosenFile> replaceSpectrum(const std::string &start, int16_t type,
                                              int16_t modeTF) override;
    std::optional<RemoveChoice> chooseRemoval(int count) override;
    std::optional<SpecialDefinition> chooseSpecial(const SpecialDefinition &shown,
                                                   const SpecialSources &sources) override {
        return m_dialogs.chooseSpecial(shown, sources);
    }
    std::optional<std::string> chooseProject(const std::string &start) override {
        return m_dialogs.chooseProject(start);
    }
    std::optional<std::string> chooseSaveFile(const std::string &key, OutputOptions *options,
                                              const OutputSource *source) override {
        return m_dialogs.chooseSaveFile(key, options, source);
    }
    void loadProject(const std::string &path) override { m_dialogs.loadProject(path); }
    std::optional<DefinedType> defineFormat(const std::string &path) override {
        return m_dialogs.defineFormat(path);
    }
    ReaderHost &readerHost() override { return m_dialogs.readerHost(); }

private:
    FileCommandHost &m_dialogs;
    MainPresenter &m_p;
    Notice m_removing;
};

} // namespace orven::mainwindow
