// The editor window for data files: one plain-text window at a time, in which the user looks at
// a data file and mends it (the spectrum dialogs open it on a file whose columns fail). The file
// is shown and saved in its own encoding and line ends, so saving changes only what was typed.
#pragma once

#include "platform/messages.h"
#include "textfilecodec.h"

#include <QMainWindow>

#include <string>

class QPlainTextEdit;

class EditorWindow : public QMainWindow {
public:
    /// Opens the file `path` in an editor owned by `owner` (and destroyed with it), its text in
    /// `font`, the caret at the start of the 1-based `line` (0: the first line). When an editor
    /// exists it is only activated and returned. A path that is not a readable regular file
    /// opens nothing and beeps; the result is then null.
    static EditorWindow *open(QWidget *owner, const std::string &path, const QFont &font,
                              int line = 0);
    /// The open editor, null when there is none.
    static EditorWindow *current();
    /// For an owner that closes without a close event (a dialog finishing): when `owner` has the
    /// editor, closes it, asking first when its text was changed. False, with the editor left
    /// open, when the user cancels or saving fails; the owner should then stay open too.
    static bool closeWithOwner(QWidget *owner);

    const std::string &path() const { return m_path; }
    bool isModified() const;
    /// Writes a changed text to the file (an unchanged one is not written); false, after a
    /// message, when the file cannot be written.
    bool save();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    EditorWindow(QWidget *owner, const std::string &path, const DecodedTextFile &file,
                 const QFont &font);

    QWidget *owner() const { return parentWidget(); }
    /// The text as typed, lines separated by '\n'.
    QString text() const;
    void placeOnScreen();
    void putCaretAt(int line);
    void showCaretLine();
    void saveFromMenu();
    /// Whether the editor may close: true when unchanged, saved or discarded by the user.
    bool agreeToClose(platform::Buttons choices);
    /// Closes the editor with its owner after agreeToClose.
    bool closeAlongWithOwner(platform::Buttons choices);
    void activateOwner();
    void complain(const std::string &text);

    std::string m_path;
    TextFileForm m_form;
    QPlainTextEdit *m_edit;
    bool m_closingWithOwner = false;
};
