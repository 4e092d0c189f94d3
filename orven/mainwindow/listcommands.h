// The commands of the main window that change the spectrum list or work with files: Add,
// Replace, Add special, Remove, the project menu (projects, output file, About), "Apply to all
// spectra" from it and from the right-button pop-up, and files dropped on the window.
#pragma once

#include "filecommandhost.h"
#include "mainpresenter.h"

#include <memory>
#include <string>
#include <vector>

namespace orven::mainwindow {

class ListCommands {
public:
    ListCommands(MainPresenter &presenter, FileCommandHost &host) : m_p(presenter), m_host(host) {}

    /// Runs command `id` with notification `code`; false when it is not one of these commands.
    bool onCommand(int id, int code);
    /// The right mouse button was released at (x, y) on the screen, over the window.
    void rightButtonReleased(int x, int y);
    /// Files dropped on the window: each one's spectra are appended, read and drawn, the last
    /// one current. A file of no known type may get a format defined for it first.
    void dropFiles(const std::vector<std::string> &files);

    /// The notification of "Add special" sent by Replace: the current special spectrum is
    /// redefined in place.
    static constexpr int RedefineSpecial = 333;

private:
    void add();
    void replace();
    void addSpecial(bool redefine);
    void remove();
    void projectMenu();
    void runMenuCommand(int command);
    void makeOutputFile();
    void loadProject();
    void saveProject();
    void about();
    void applyToAll(int command);

    /// Reads the spectra the "Add spectra" dialog appended from `firstNew` on; false (after
    /// "Too short spectrum", with all of them removed again) when one has fewer than six points.
    bool readAdded(int firstNew, const ChosenFile &chosen);
    /// The start of the spectrum dialogs and the choice they remember.
    std::string loadStart() const;
    void rememberChoice(const ChosenFile &chosen);
    /// The spectra of a dropped file, not yet read; none when it is left out.
    std::vector<std::unique_ptr<Spectrum>> spectraOfDroppedFile(const std::string &file);
    void tooShort();

    AppState &app() { return m_p.app(); }
    Spectrum &current() { return m_p.current(); }
    int count() { return m_p.app().Spectra.count(); }

    MainPresenter &m_p;
    FileCommandHost &m_host;
};

} // namespace orven::mainwindow
