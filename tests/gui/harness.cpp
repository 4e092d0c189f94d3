/*
 * Drives widgets with synthetic mouse and key events and collects what they show in response.
 * Clicks, presses and releases go through targetAt, which picks the child under the point, while
 * typing, keys and mouse moves go straight to the widget given. A menu or message box blocks its
 * caller in a nested event loop, so it is handled from a zero timer that fires inside that loop.
 * MessageRecorder installs itself as the platform's message responder and puts the previous one
 * back when it is destroyed.
 */
#include "harness.h"

#include "shell/startup.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace gui_test {
namespace {

// One QApplication for the whole test program, made before the first test.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Qt reads this variable while QApplication is constructed, so it has to be set before
        // that. A platform named by the caller is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app = new QApplication(m_argc, m_argv);
    }
    void TearDown() override {
        delete m_app;
        m_app = nullptr;
    }

private:
    // QApplication keeps references to argc and argv for its whole life, so they are members here
    // and not locals of SetUp.
    int m_argc = 1;
    char m_name[16] = "orven-gui-test";
    char *m_argv[2] = {m_name, nullptr};
    QApplication *m_app = nullptr;
};

// Initialising this constant registers the environment before main runs; the comma expression only
// supplies a value. Googletest takes ownership of the object.
const bool environmentRegistered = (::testing::AddGlobalTestEnvironment(new QtEnvironment), true);

QPoint pointIn(QWidget *w, QPoint at) {
    // QPoint(0, 0) is Qt's null point, so the exact top-left corner cannot be asked for: it gives
    // the centre.
    return at.isNull() ? w->rect().center() : at;
}

// The mouse reaches the deepest visible child under the point, as it does for a user.
struct Target {
    QWidget *widget;
    QPoint at;
};
Target targetAt(QWidget *w, QPoint at) {
    QPoint p = pointIn(w, at);
    QWidget *child = w->childAt(p);
    if (!child)
        return {w, p};
    // The point must be in the child's own coordinates: for a child at (10, 20) in w, the point
    // (15, 25) becomes (5, 5).
    return {child, child->mapFrom(w, p)};
}

} // namespace

QWidget *findControl(QWidget *window, int id) {
    if (!window) {
        ADD_FAILURE() << "no window to look for control " << id << " in";
        return nullptr;
    }
    auto *w = window->findChild<QWidget *>(QStringLiteral("id%1").arg(id));
    if (!w)
        ADD_FAILURE() << "no control " << id << " in " << window->objectName().toStdString();
    return w;
}

bool withPopUpMenu(const std::function<void()> &open, const std::function<void(QMenu &)> &inspect,
                   const QString &text) {
    bool shown = false;
    // The menu runs its own event loop: it is handled from there, once it is up.
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        shown = true;
        if (inspect)
            inspect(*menu);
        for (QAction *action : menu->actions())
            if (!text.isEmpty() && action->text() == text && action->isEnabled()) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        // Reached when no enabled item matched. An open menu would keep its event loop running and
        // open() would not return.
        menu->close();
    });
    // The timer above has to be queued first, because this call can block until the menu is
    // closed.
    open();
    EXPECT_TRUE(shown) << "no pop-up menu was shown";
    return shown;
}

void click(QWidget *w, QPoint at) {
    Target t = targetAt(w, at);
    QTest::mouseClick(t.widget, Qt::LeftButton, Qt::NoModifier, t.at);
}

void press(QWidget *w, QPoint at) {
    Target t = targetAt(w, at);
    QTest::mousePress(t.widget, Qt::LeftButton, Qt::NoModifier, t.at);
}

void release(QWidget *w, QPoint at) {
    Target t = targetAt(w, at);
    QTest::mouseRelease(t.widget, Qt::LeftButton, Qt::NoModifier, t.at);
}

void moveMouse(QWidget *w, QPoint at) {
    QTest::mouseMove(w, at);
}

void typeText(QWidget *w, const QString &text) {
    QTest::keyClicks(w, text);
}

void keyPress(QWidget *w, Qt::Key key, bool autoRepeat) {
    QTest::sendKeyEvent(QTest::KeyAction::Press, w, key, QString(), Qt::NoModifier);
    // The repeat is an extra event: the widget gets a normal press, then a press marked as repeat,
    // then a single release.
    if (autoRepeat) {
        QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(w, &repeat);
    }
    QTest::sendKeyEvent(QTest::KeyAction::Release, w, key, QString(), Qt::NoModifier);
}

// Qt's own message boxes are recorded and closed as soon as they are shown.
class MessageRecorder::QtBoxCatcher : public QObject {
public:
    explicit QtBoxCatcher(MessageRecorder &recorder) : m_recorder(recorder) {
        // A filter on the application object sees the events of every widget, so boxes need no
        // registration. Qt drops the filter when this object is destroyed.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show)
            if (auto *box = qobject_cast<QMessageBox *>(watched)) {
                platform::MessageRequest r;
                r.text = box->text().toStdString();
                r.caption = "(QMessageBox)";
                m_recorder.boxes.push_back(r);
                QPointer<QMessageBox> guard(box);
                // exec() shows the box before it starts its event loop, so the rejection is put
                // off until that loop runs. With the box as context, the timer lapses if the box
                // is destroyed first.
                QTimer::singleShot(0, box, [guard] {
                    if (guard)
                        guard->reject();
                });
            }
        // The event is only observed; the box still handles its own show event.
        return false;
    }

private:
    MessageRecorder &m_recorder;
};

MessageRecorder::MessageRecorder() : m_catcher(new QtBoxCatcher(*this)) {
    m_previous = platform::SetMessageResponder([this](const platform::MessageRequest &r) {
        boxes.push_back(r);
        // Queued answers are used up in order, one for each box; after the last one, every box
        // gets its default.
        if (m_answers.empty())
            return platform::DefaultAnswer(r.buttons);
        platform::Answer a = m_answers.front();
        m_answers.pop_front();
        return a;
    });
}

MessageRecorder::~MessageRecorder() {
    platform::SetMessageResponder(m_previous);
    delete m_catcher;
}

std::vector<std::string> MessageRecorder::texts() const {
    std::vector<std::string> t;
    for (const platform::MessageRequest &r : boxes)
        t.push_back(r.text);
    return t;
}

ScratchDir::ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "orven-gui-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so afterwards pattern holds the path of the
    // directory it made.
    if (!mkdtemp(pattern.data()))
        ADD_FAILURE() << "cannot make a scratch directory from " << pattern;
    m_path = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    fs::remove_all(m_path, ignored);
}

std::string ScratchDir::write(const std::string &name, const std::string &bytes) const {
    std::string path = file(name);
    // The temporary stream is closed at the end of this statement, so the bytes are written before
    // the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

void ScratchDir::holdSettingsOf(orven::AppState &app) const {
    app.SettingsPath = file("orven.ini");
    app.FormatsPath = file("formats.ini");
}

QImage grab(QWidget *w) {
    return w->grab().toImage();
}

QColor pixelAt(const QImage &image, int x, int y) {
    qreal ratio = image.devicePixelRatio();
    return image.pixelColor(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
}

int countPixels(const QImage &image, QColor colour, QRect area) {
    qreal ratio = image.devicePixelRatio();
    QRect device =
        area.isEmpty()
            ? image.rect()
            : QRect(static_cast<int>(area.x() * ratio), static_cast<int>(area.y() * ratio),
                    static_cast<int>(area.width() * ratio), static_cast<int>(area.height() * ratio))
                  .intersected(image.rect());
    // QRect's bottom and right are inclusive, hence the <= below. An area wholly outside the image
    // gives an empty rectangle, and the count stays 0.
    int n = 0;
    for (int y = device.top(); y <= device.bottom(); ++y)
        for (int x = device.left(); x <= device.right(); ++x)
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                ++n;
    return n;
}

} // namespace gui_test
