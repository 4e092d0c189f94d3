// The program's own file dialog, the common part of the spectrum, project, save and output
// dialogs: a name edit, the list of files with their sizes and times, the list of
// directories, the directory label, "*.*" and the hidden seconds switch. The dialog keeps its
// own directory (the process's current directory never changes) and hands back a full path
// made of the bytes of the listed or typed names.
#pragma once

#include "spectra/ui/dialogcontext.h"
#include "spectra/ui/filelistdelegate.h"

#include "dialogbase.h"
#include "spectra/filebrowser.h"

#include <QColor>

#include <string>
#include <vector>

class QListWidget;

class FileDialog : public DialogBase {
public:
    /// The open dialogs draw ordinary entries in the menu-text colour and the remembered one in
    /// dark red; the save dialogs in grey and dark blue.
    enum class Variant { Open, Save };

    /// Dialog `resource` on `startPath` (a file path or a pattern), its file part placed into
    /// the form's "filePart" widget. `caption`, when not empty, replaces the form's.
    FileDialog(const DialogContext &context, int resource, QWidget *owner,
               const std::string &startPath, Variant variant, const std::string &caption = {});
    ~FileDialog() override;

    /// The full path OK chose.
    const std::string &chosenPath() const { return m_browser.chosenPath(); }
    const orven::FileBrowser &browser() const { return m_browser; }
    const FileListLook &look() const { return m_look; }
    QColor normalColour() const { return m_normal; }
    QColor rememberedColour() const { return m_remembered; }

    /// The spectrum or project dialog that is open, or null: the main window ignores its Add and
    /// Replace commands meanwhile.
    static FileDialog *openDataDialog();

protected:
    void onCommand(int id, int code) override;
    /// The common check of OK: moves the lists for a pattern or directory, refuses a path too
    /// long for the system, and lets the dialog close on a file.
    bool canClose() override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

    /// A file of the list was clicked (its name is the path name now).
    virtual void fileClicked() {}

    /// Loads the form `form` into the widget `placeholder` of the dialog's form and connects
    /// its controls to onCommand; null when either is missing.
    QWidget *insertPart(const char *placeholder, const char *form);
    const DialogContext &context() const { return m_context; }
    /// The full paths of the files selected in the list, in list order.
    std::vector<std::string> selectedPaths() const;
    /// Lists `pathName`; on success the lists and the name edit show the new listing.
    bool updateLists(const std::string &pathName);
    /// The name edit shows the path name: a pattern as it is, a path by its file name.
    void showPathName();
    /// This dialog is the open spectrum or project dialog while it lives.
    void holdAsOpenDataDialog();

private:
    void showListing();
    void fillFileList();
    void fillDirectoryList();
    void showDirectory();
    void fitFileList();
    void pickFile(bool thenOk);
    void pickDirectory(bool thenList);
    void takeTypedName();
    QListWidget *fileList() const;
    QListWidget *directoryList() const;

    DialogContext m_context;
    orven::FileBrowser m_browser;
    FileListLook m_look;
    QColor m_normal, m_remembered;
    std::string m_shownName; ///< the bytes the name edit was last given
    bool m_filling = false;  ///< the lists are being refilled: their signals are not the user's
    bool m_placed = false;
};
