// The GUI test harness: one QApplication for the test program (offscreen unless a platform is
// named), controls found by identifier and driven as a user drives them, every message box
// recorded and answered, scratch directories for settings files, and pixel grabs.
#pragma once

#include "platform/messages.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QMenu;

namespace orven {
struct AppState;
}

namespace gui_test {

/// The child of `window` with identifier `id` (object name "id<id>"); a test failure and null
/// when there is none or it is not a T.
QWidget *findControl(QWidget *window, int id);
template <class T = QWidget> T *control(QWidget *window, int id) {
    QWidget *w = findControl(window, id);
    T *typed = qobject_cast<T *>(w);
    if (w && !typed)
        ADD_FAILURE() << "control " << id << " is a " << w->metaObject()->className();
    return typed;
}

/// Mouse actions at `at` in `w` (its centre for the null point), delivered to the deepest
/// visible child there as a user's mouse is.
void click(QWidget *w, QPoint at = {});
void press(QWidget *w, QPoint at = {});
void release(QWidget *w, QPoint at = {});
void moveMouse(QWidget *w, QPoint at);
void typeText(QWidget *w, const QString &text);
/// A key press and release; with `autoRepeat` the press is marked as the keyboard's repeat.
void keyPress(QWidget *w, Qt::Key key, bool autoRepeat = false);

/// Runs `open` (a right click, a button that opens a menu); `inspect` sees the pop-up menu it
/// shows, then the menu's enabled item `text` is clicked (none, or no such item: the menu is
/// closed). False, with a test failure, when no menu was shown.
bool withPopUpMenu(const std::function<void()> &open,
                   const std::function<void(QMenu &)> &inspect = {}, const QString &text = {});

/// Records every message box shown while it lives, through the platform layer or as a
/// QMessageBox of Qt's own: boxes of the platform are answered from the queue of
/// `answerNext`, else by their default button; Qt's boxes are closed and recorded with the
/// caption "(QMessageBox)" so that no test ever waits for a box nobody answers.
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    void answerNext(platform::Answer answer) { m_answers.push_back(answer); }
    std::vector<std::string> texts() const;

    std::vector<platform::MessageRequest> boxes;

private:
    class QtBoxCatcher;
    platform::MessageResponder m_previous;
    std::deque<platform::Answer> m_answers;
    QtBoxCatcher *m_catcher;
};

/// A fresh directory for one test, removed with everything in it at the end.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;

    const std::filesystem::path &path() const { return m_path; }
    std::string file(const std::string &name) const { return (m_path / name).string(); }
    /// Writes `bytes` into the file `name` of the directory and returns its path.
    std::string write(const std::string &name, const std::string &bytes) const;
    /// Points the program's settings and formats files into this directory.
    void holdSettingsOf(orven::AppState &app) const;

private:
    std::filesystem::path m_path;
};

/// `w` rendered into an image at its device-pixel ratio.
QImage grab(QWidget *w);
/// The pixel at logical position (x, y) (the top-left device pixel of that logical pixel).
QColor pixelAt(const QImage &image, int x, int y);
/// The number of device pixels of the RGB value of `colour` inside `area` (logical pixels;
/// all when empty).
int countPixels(const QImage &image, QColor colour, QRect area = {});

} // namespace gui_test
